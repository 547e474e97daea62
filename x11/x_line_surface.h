#pragma once
#include <X11/Xlib.h>

#include <cstdint>

// Pixel values of a TrueColor visual, computed from its channel masks: no
// colour is allocated, so a pen costs no request and needs no freeing.
class TrueColourFormat {
public:
    explicit TrueColourFormat(const Visual& visual, int depth)
        : red_(visual.red_mask), green_(visual.green_mask), blue_(visual.blue_mask) {
        // A 32-bit visual keeps alpha in the bits no channel uses: opaque.
        opaque_ = depth == 32 ? (0xFFFFFFFFul & ~(red_ | green_ | blue_)) : 0;
    }

    // From the pen colour 0x00BBGGRR.
    unsigned long PixelOf(std::uint32_t colour) const {
        return Channel(colour & 0xFF, red_) | Channel((colour >> 8) & 0xFF, green_) |
               Channel((colour >> 16) & 0xFF, blue_) | opaque_;
    }

private:
    static unsigned long Channel(std::uint32_t value, unsigned long mask) {
        if (mask == 0) return 0;
        const int shift = __builtin_ctzl(mask);
        const unsigned long top = mask >> shift;
        return ((value * top + 127) / 255) << shift;  // exact for 8-bit channels
    }

    unsigned long red_, green_, blue_, opaque_;
};

// The line surface of DrawFigure on an X drawable. The GC draws solid lines
// of width 0 with CapNotLast, so a line leaves out its end pixel as GDI's
// LineTo does.
class XLineSurface {
public:
    using Pen = unsigned long;  // a pixel value

    XLineSurface(Display* display, Drawable drawable, GC gc, const TrueColourFormat& format,
                 Pen selected)
        : display_(display), drawable_(drawable), gc_(gc), format_(format), selected_(selected) {}

    Pen CreatePen(std::uint32_t colour) { return format_.PixelOf(colour); }
    Pen SelectPen(Pen pen) {
        const Pen previous = selected_;
        selected_ = pen;
        XSetForeground(display_, gc_, pen);
        return previous;
    }
    void MoveTo(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    // Consecutive XDrawLine calls go out as one PolySegment request.
    void LineTo(std::int32_t x, std::int32_t y) {
        XDrawLine(display_, drawable_, gc_, x_, y_, x, y);
        x_ = x;
        y_ = y;
    }
    void DeletePen(Pen) {}

    Pen selected() const { return selected_; }

private:
    Display* display_;
    Drawable drawable_;
    GC gc_;
    const TrueColourFormat& format_;
    Pen selected_;
    std::int32_t x_ = 0, y_ = 0;
};
