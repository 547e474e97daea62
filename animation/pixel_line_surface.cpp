#include "animation/pixel_line_surface.h"

namespace {

// floor(a / b) for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

PixelBox UnionOf(PixelBox a, PixelBox b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    PixelBox box;
    box.left = a.left < b.left ? a.left : b.left;
    box.top = a.top < b.top ? a.top : b.top;
    box.right = a.right > b.right ? a.right : b.right;
    box.bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    return box;
}

void PixelLineSurface::Include(std::int64_t x, std::int64_t y) {
    if (x < changedLeft_) changedLeft_ = static_cast<std::int32_t>(x);
    if (x > changedRight_) changedRight_ = static_cast<std::int32_t>(x);
    if (y < changedTop_) changedTop_ = static_cast<std::int32_t>(y);
    if (y > changedBottom_) changedBottom_ = static_cast<std::int32_t>(y);
}

PixelLineSurface::Pen PixelLineSurface::CreatePen(std::uint32_t colour) const {
    const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    if (format_ == Format::kXrgb) return (r << 16) | (g << 8) | b;
    return r | (g << 8) | (b << 16) | 0xFF000000u;
}

void PixelLineSurface::LineTo(std::int32_t x, std::int32_t y) {
    Run run;
    if (!PlanLine(x, y, run)) return;
    std::uint32_t* const pixels = pixels_;
    const Pen pen = pen_;
    Walk(run, [pixels, pen](std::int64_t offset) { pixels[offset] = pen; });
    written_ += run.count;
    // The first and the last pixel bound the box of the line's pixels.
    Include(run.firstX, run.firstY);
    Include(run.lastX, run.lastY);
}

void PixelLineSurface::SetRow(std::int32_t y, const std::uint32_t* first,
                              const std::uint32_t* last) {
    std::uint32_t* const row = pixels_ + std::int64_t{y} * stride_;
    const Pen pen = pen_;  // a local: the stores cannot change it
    for (const std::uint32_t* column = first; column <= last; ++column) row[*column] = pen;
    written_ += last - first + 1;
    Include(*first, y);
    Include(*last, y);
}

bool PixelLineSurface::PlanLine(std::int32_t x, std::int32_t y, Run& run) {
    const std::int64_t x0 = x_, y0 = y_;
    x_ = x;
    y_ = y;
    const std::int64_t dx = std::int64_t{x} - x0, dy = std::int64_t{y} - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0) return false;

    // Major axis a, minor axis b. Step k (0 .. length-1) sets the pixel at
    // a0 + k*sa on the major axis and b0 + sb*offset(k) on the minor one,
    // offset(k) = floor((2*k*minor + length - tie) / (2*length)): the
    // nearest, with tie 1 keeping a pixel exactly between two on the side
    // of the start.
    const bool xMajor = adx >= ady;
    const std::int64_t length = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const std::int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    const std::int64_t sa = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t aSize = xMajor ? width_ : height_, bSize = xMajor ? height_ : width_;
    // A pixel exactly between two goes to the smaller minor coordinate (the
    // upper of two above each other, the left of two side by side), whichever
    // way the line runs, as Windows documents for its cosmetic lines.
    const std::int64_t tie = sb > 0 ? 1 : 0;

    // Steps whose major coordinate is inside the buffer.
    std::int64_t kFirst = 0, kLast = length - 1;
    if (sa > 0) {
        if (-a0 > kFirst) kFirst = -a0;
        if (aSize - 1 - a0 < kLast) kLast = aSize - 1 - a0;
    } else {
        if (a0 - (aSize - 1) > kFirst) kFirst = a0 - (aSize - 1);
        if (a0 < kLast) kLast = a0;
    }
    // Offsets whose minor coordinate is inside, and the steps that give them
    // (offset(k) >= t from k >= ceil((2*length*t - length + tie) / (2*minor)),
    // offset(k) <= t up to k <= floor((2*length*t + length + tie - 1) / (2*minor))).
    const std::int64_t offLow = sb > 0 ? -b0 : b0 - (bSize - 1);
    const std::int64_t offHigh = sb > 0 ? bSize - 1 - b0 : b0;
    if (minor == 0) {
        if (offLow > 0 || offHigh < 0) return false;
    } else {
        const std::int64_t kLow = -FloorDiv(-(2 * length * offLow - length + tie), 2 * minor);
        const std::int64_t kHigh = FloorDiv(2 * length * offHigh + length + tie - 1, 2 * minor);
        if (kLow > kFirst) kFirst = kLow;
        if (kHigh < kLast) kLast = kHigh;
    }
    if (kFirst > kLast) return false;

    run.twoLength = 2 * length;
    run.twoMinor = 2 * minor;
    const std::int64_t numerator = kFirst * run.twoMinor + length - tie;
    run.rest = numerator % run.twoLength;
    const std::int64_t a = a0 + kFirst * sa;
    const std::int64_t b = b0 + (numerator / run.twoLength) * sb;
    // Per step the major coordinate moves one, the minor one when the rest
    // runs over; both stay inside by the ranges above.
    run.aStep = xMajor ? sa : sa * stride_;
    run.bStep = xMajor ? sb * stride_ : sb;
    run.start = xMajor ? b * stride_ + a : a * stride_ + b;
    run.count = kLast - kFirst + 1;
    const std::int64_t bLast = b0 + sb * ((kLast * run.twoMinor + length - tie) / run.twoLength);
    const std::int64_t aLast = a0 + kLast * sa;
    run.firstX = xMajor ? a : b;
    run.firstY = xMajor ? b : a;
    run.lastX = xMajor ? aLast : bLast;
    run.lastY = xMajor ? bLast : aLast;
    return true;
}
