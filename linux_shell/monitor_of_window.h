#pragma once
#include <cstddef>
#include <cstdint>

// A rectangle in the root window's pixels: a monitor, or the window we draw on.
struct ScreenRect {
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
};

// The index, in the server's order, of the monitor a window lies on: the
// first that holds the window's centre, else the one it overlaps most (the
// first of equals), else 0. A daemon's window covers one monitor; a preview
// or a window dragged across two still belongs to one of them.
std::uint32_t MonitorOfWindow(const ScreenRect& window, const ScreenRect* monitors,
                              std::size_t count);
