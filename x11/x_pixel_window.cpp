#include "x11/x_pixel_window.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace {

// X errors while the buffer is set up or the window read are answers (a
// remote server refuses the segment; an unviewable window cannot be read),
// not faults of the run.
int trialErrors = 0;
int CountTrialError(Display*, XErrorEvent*) {
    ++trialErrors;
    return 0;
}

template <class Request>
bool Try(Display* display, Request request) {
    XSync(display, False);
    trialErrors = 0;
    const XErrorHandler previous = XSetErrorHandler(CountTrialError);
    const bool done = request();
    XSync(display, False);
    XSetErrorHandler(previous);
    return done && trialErrors == 0;
}

}  // namespace

bool XPixelWindow::Suits(Display* display, const Visual& visual, int depth) {
    // Depth 24 only: a 32-bit visual's alpha would need an opaque value too.
    if (visual.c_class != TrueColor || depth != 24) return false;
    if (visual.red_mask != 0xFF0000 || visual.green_mask != 0xFF00 || visual.blue_mask != 0xFF) {
        return false;
    }
    if (!XShmQueryExtension(display)) return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool thirtyTwo = false;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) thirtyTwo = formats[i].bits_per_pixel == 32;
    }
    if (formats != nullptr) XFree(formats);
    const std::uint16_t probe = 1;
    unsigned char low = 0;
    std::memcpy(&low, &probe, 1);
    return thirtyTwo && ImageByteOrder(display) == (low == 1 ? LSBFirst : MSBFirst);
}

void XPixelWindow::Release() {
    if (attached_) {
        XShmDetach(display_, &segment_);
        XSync(display_, False);
        attached_ = false;
    }
    if (image_ != nullptr) {
        image_->data = nullptr;  // the segment's, not Xlib's to free
        XDestroyImage(image_);
        image_ = nullptr;
    }
    if (pixels_ != nullptr) shmdt(pixels_);
    pixels_ = nullptr;
    width_ = height_ = 0;
    black_ = BlackFigureList{};
}

bool XPixelWindow::Resize(int width, int height, bool fromWindow) {
    Release();
    if (width <= 0 || height <= 0) return true;  // nothing to draw on
    image_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                             &segment_, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    if (image_ == nullptr) return false;
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) *
                                             static_cast<std::size_t>(height),
                            IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
        Release();
        return false;
    }
    void* address = shmat(segment_.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        Release();
        return false;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(address);
    segment_.readOnly = False;
    pixels_ = static_cast<std::uint32_t*>(address);
    attached_ = Try(display_, [&] { return XShmAttach(display_, &segment_) != 0; });
    // Gone as soon as both sides have let go of it, even if we are killed.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached_ || image_->bytes_per_line != width * 4) {
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    // A fresh segment is zero: black.
    if (fromWindow &&
        !Try(display_, [&] { return XShmGetImage(display_, window_, image_, 0, 0, AllPlanes) != 0; })) {
        std::memset(pixels_, 0, static_cast<std::size_t>(width_) * height_ * 4);
    }
    // Listed after the copy: the first tick writes the whole figure over it.
    blackWords_.resize(BlackFigureWords(width, height));
    ListBlackFigure(black_, blackWords_.data(), width, height);
    return true;
}

void XPixelWindow::Put(const PixelLineSurface& surface) {
    const int left = surface.changedLeft(), right = surface.changedRight();
    const int top = surface.changedTop(), bottom = surface.changedBottom();
    if (image_ == nullptr || top > bottom || left > right) return;
    XShmPutImage(display_, window_, gc_, image_, left, top, left, top,
                 static_cast<unsigned>(right - left + 1), static_cast<unsigned>(bottom - top + 1),
                 False);
    XSync(display_, False);
}
