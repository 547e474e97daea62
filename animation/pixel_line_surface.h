#pragma once
#include <cstdint>

// Columns left..right and rows top..bottom inclusive; empty when left > right.
struct PixelBox {
    std::int32_t left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return left > right || top > bottom; }
};

PixelBox UnionOf(PixelBox a, PixelBox b);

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

    // Calls visit(offset), offset = y * stride + x, for each pixel LineTo(x, y)
    // would set, and sets none; the current position moves as LineTo's does.
    template <class Visit>
    void VisitLineTo(std::int32_t x, std::int32_t y, Visit visit) {
        Run run;
        if (PlanLine(x, y, run)) Walk(run, visit);
    }
    // Sets row y's pixels at the columns first..last (ascending, inside the
    // buffer) with the pen, as if lines had.
    void SetRow(std::int32_t y, const std::uint32_t* first, const std::uint32_t* last);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    // Pixels set since construction; one set twice counts twice.
    std::int64_t written() const { return written_; }

    // The box round every pixel a line set since the last ResetChanged:
    // columns left..right and rows top..bottom inclusive, or left > right
    // and top > bottom when none.
    std::int32_t changedLeft() const { return changedLeft_; }
    std::int32_t changedRight() const { return changedRight_; }
    std::int32_t changedTop() const { return changedTop_; }
    std::int32_t changedBottom() const { return changedBottom_; }
    PixelBox Changed() const { return {changedLeft_, changedTop_, changedRight_, changedBottom_}; }
    void ResetChanged() {
        changedLeft_ = width_;
        changedRight_ = -1;
        changedTop_ = height_;
        changedBottom_ = -1;
    }
    // Adds a box to the changed one.
    void IncludeChanged(PixelBox box) {
        if (box.Empty()) return;
        Include(box.left, box.top);
        Include(box.right, box.bottom);
    }

private:
    // The pixels of one line inside the buffer: `count` of them from offset
    // `start`, each a step along the major axis and, when the rest runs over,
    // one along the minor axis.
    struct Run {
        std::int64_t start = 0, count = 0, aStep = 0, bStep = 0;
        std::int64_t rest = 0, twoMinor = 0, twoLength = 0;
        std::int64_t firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    };
    bool PlanLine(std::int32_t x, std::int32_t y, Run& run);  // false: no pixel inside
    template <class Visit>
    static void Walk(const Run& run, Visit visit) {
        std::int64_t offset = run.start, rest = run.rest;
        for (std::int64_t k = 0; k < run.count; ++k) {
            visit(offset);
            offset += run.aStep;
            rest += run.twoMinor;
            if (rest >= run.twoLength) {
                rest -= run.twoLength;
                offset += run.bStep;
            }
        }
    }
    void Include(std::int64_t x, std::int64_t y);  // a pixel in the changed box

    std::uint32_t* pixels_;
    std::int32_t width_, height_, stride_;
    Format format_;
    Pen pen_ = 0;
    std::int32_t x_ = 0, y_ = 0;
    std::int32_t changedLeft_ = width_, changedRight_ = -1;
    std::int32_t changedTop_ = height_, changedBottom_ = -1;
    std::int64_t written_ = 0;
};
