#pragma once
#include <cstdint>

// The line surface of DrawFigure on a plain pixel buffer, setting exactly
// the pixels GDI sets for a solid one-pixel pen: from the current position
// to (x, y), end pixel left out, a pixel exactly between two chosen by
// GDI's rule for the line's octant, clipped to the buffer. For shells whose
// platform draws lines its own way (X breaks ties otherwise, a canvas
// antialiases). Nothing is allocated; the buffer is the caller's.
class PixelLineSurface {
public:
    // How a pen colour 0x00BBGGRR is stored in one 32-bit pixel.
    enum class Format {
        kRgbaBytes,  // bytes R, G, B, A (a canvas's ImageData), alpha opaque
        kXrgb,       // 0x00RRGGBB (a 24-bit TrueColor XImage)
    };
    using Pen = std::uint32_t;  // the stored pixel value

    // `stride` in pixels. The buffer must hold stride * height pixels.
    PixelLineSurface(std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                     std::int32_t stride, Format format)
        : pixels_(pixels), width_(width), height_(height), stride_(stride), format_(format) {}

    Pen CreatePen(std::uint32_t colour) const;
    Pen SelectPen(Pen pen) {
        const Pen previous = pen_;
        pen_ = pen;
        return previous;
    }
    void MoveTo(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    void LineTo(std::int32_t x, std::int32_t y);
    void DeletePen(Pen) {}

    // The box round every pixel a line set since the last ResetChanged:
    // columns left..right and rows top..bottom inclusive, or left > right
    // and top > bottom when none.
    std::int32_t changedLeft() const { return changedLeft_; }
    std::int32_t changedRight() const { return changedRight_; }
    std::int32_t changedTop() const { return changedTop_; }
    std::int32_t changedBottom() const { return changedBottom_; }
    void ResetChanged() {
        changedLeft_ = width_;
        changedRight_ = -1;
        changedTop_ = height_;
        changedBottom_ = -1;
    }

private:
    void Include(std::int64_t x, std::int64_t y);  // a pixel in the changed box

    std::uint32_t* pixels_;
    std::int32_t width_, height_, stride_;
    Format format_;
    Pen pen_ = 0;
    std::int32_t x_ = 0, y_ = 0;
    std::int32_t changedLeft_ = width_, changedRight_ = -1;
    std::int32_t changedTop_ = height_, changedBottom_ = -1;
};
