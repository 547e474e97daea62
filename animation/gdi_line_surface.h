#pragma once
#include <windows.h>

#include <cstdint>

// The product's line surface: GDI on a device context. Results are not
// consulted; a pen that cannot be made still lets every line be issued.
class GdiLineSurface {
public:
    using Pen = HPEN;
    explicit GdiLineSurface(HDC dc) : dc_(dc) {}

    Pen CreatePen(std::uint32_t colour) { return ::CreatePen(PS_SOLID, 1, colour); }
    Pen SelectPen(Pen pen) { return static_cast<HPEN>(::SelectObject(dc_, pen)); }
    void MoveTo(std::int32_t x, std::int32_t y) { ::MoveToEx(dc_, x, y, nullptr); }
    void LineTo(std::int32_t x, std::int32_t y) { ::LineTo(dc_, x, y); }
    void DeletePen(Pen pen) { ::DeleteObject(pen); }

private:
    HDC dc_;
};
