#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <vector>

#include "animation/black_figure_list.h"
#include "animation/pixel_line_surface.h"

// The window's pixels on our side, drawn by the core's line surface (GDI's
// exact pixels) and handed to the X server as the box a tick changed,
// through shared memory: sending them down the socket would cost several
// times the X server's own lines. Only for a local server with MIT-SHM and
// a visual that stores 0x00RRGGBB in 32-bit pixels (the usual 24-bit
// TrueColor); elsewhere the module keeps X's lines. The buffer is made once
// per size: ticks allocate nothing.
class XPixelWindow {
public:
    // Whether a window of this visual and depth can be drawn this way.
    static bool Suits(Display* display, const Visual& visual, int depth);

    XPixelWindow(Display* display, Window window, GC gc, Visual* visual, int depth)
        : display_(display), window_(window), gc_(gc), visual_(visual), depth_(depth) {}
    ~XPixelWindow() { Release(); }
    XPixelWindow(const XPixelWindow&) = delete;
    XPixelWindow& operator=(const XPixelWindow&) = delete;

    // A new size, and the black figure listed for it. With `fromWindow` the
    // copy starts as what the window shows (after a resize); otherwise
    // black, as the window was just painted.
    // False when no shared buffer could be made: draw with X's lines then.
    bool Resize(int width, int height, bool fromWindow);

    PixelLineSurface Surface() {
        return PixelLineSurface(pixels_, width_, height_, width_, PixelLineSurface::Format::kXrgb);
    }
    BlackFigureList& BlackFigure() { return black_; }
    // The box of pixels a tick's lines changed, to the window; returns once the
    // server has read them, so the next tick may draw.
    void Put(const PixelLineSurface& surface);
    // Lets go of the shared buffer; before the display is closed.
    void Release();

private:
    Display* display_;
    Window window_;
    GC gc_;
    Visual* visual_;
    int depth_;
    int width_ = 0, height_ = 0;
    std::uint32_t* pixels_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_ = {};
    bool attached_ = false;
    std::vector<std::uint32_t> blackWords_;
    BlackFigureList black_;
};
