// The animation core as a WebAssembly module for the web page: the page
// owns the canvas, the clock and the input; this owns the numbers and the
// pixels. Plain C functions, no imports: the pixel buffer lives in this
// module's memory, grown once per size, and a tick allocates nothing.
#include <cstdint>

#include "animation/animation_tick.h"
#include "animation/black_figure_list.h"
#include "animation/figure.h"
#include "animation/pixel_line_surface.h"
#include "animation/random_source.h"

namespace {

AnimationState animationState;
RandomSource randomSource;
Figure figure;
BlackFigureList blackFigure;
std::uint32_t* pixels = nullptr;
std::int32_t pixelWidth = 0, pixelHeight = 0;
std::int32_t changedLeft = 0, changedRight = -1, changedTop = 0, changedBottom = -1;

constexpr std::uint32_t kPageBytes = 65536;
// Anything bigger than 16384 x 16384 is refused rather than grown into.
constexpr std::int32_t kLargestSide = 16384;

extern "C" unsigned char __heap_base;

// One buffer of width x height opaque black pixels at the heap's start and
// the black figure's list after it, the memory grown to fit when it is too
// small. False when it cannot be.
bool MakeBuffer(std::int32_t width, std::int32_t height) {
    blackFigure = BlackFigureList{};
    if (width < 0 || height < 0 || width > kLargestSide || height > kLargestSide) return false;
    const std::uint64_t start = (reinterpret_cast<std::uintptr_t>(&__heap_base) + 15) & ~15ull;
    const std::uint64_t listed = start + std::uint64_t{4} * width * height;
    const std::uint64_t end = listed + std::uint64_t{4} * BlackFigureWords(width, height);
    const std::uint64_t have = std::uint64_t{__builtin_wasm_memory_size(0)} * kPageBytes;
    if (end > have) {
        const std::uint64_t more = (end - have + kPageBytes - 1) / kPageBytes;
        if (__builtin_wasm_memory_grow(0, static_cast<std::uintptr_t>(more)) == ~std::uintptr_t{0}) {
            return false;
        }
    }
    pixels = reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(start));
    pixelWidth = width;
    pixelHeight = height;
    const std::uint32_t black = 0xFF000000u;  // bytes 0, 0, 0, 255
    for (std::uint64_t i = 0, n = std::uint64_t{1} * width * height; i < n; ++i) pixels[i] = black;
    const std::uintptr_t words = static_cast<std::uintptr_t>(listed);
    ListBlackFigure(blackFigure, reinterpret_cast<std::uint32_t*>(words), width, height);
    changedLeft = 0;
    changedRight = width - 1;
    changedTop = 0;
    changedBottom = height - 1;
    return true;
}

}  // namespace

extern "C" {

// Starts the animation on a black buffer of width x height. 1 when
// started, 0 when the buffer cannot be had (the ticks then draw nothing).
__attribute__((export_name("start"))) int Start(std::int32_t width, std::int32_t height,
                                                std::uint32_t seed) {
    const bool made = MakeBuffer(width, height);
    if (!made) pixelWidth = pixelHeight = 0;
    StartAnimation(animationState, randomSource, made ? width : 0, made ? height : 0, seed);
    return made ? 1 : 0;
}

// The colour preference: `present` says whether it is set; red, green and
// blue are each taken modulo 256.
__attribute__((export_name("set_preference"))) void SetPreference(int present, std::uint32_t red,
                                                                  std::uint32_t green,
                                                                  std::uint32_t blue) {
    animationState.preference = MakePenPreference(present != 0, red, green, blue);
}

// A new size, as the X11 module follows its window: a black buffer, the
// centre and the black figure's radius from the new size, the coloured
// radius and the colours going on. 1 when done, 0 when out of memory.
__attribute__((export_name("resize"))) int Resize(std::int32_t width, std::int32_t height) {
    const bool made = MakeBuffer(width, height);
    if (!made) pixelWidth = pixelHeight = 0;
    animationState.width = made ? width : 0;
    animationState.height = made ? height : 0;
    return made ? 1 : 0;
}

// One tick of the core: the black figure (where a coloured one can have
// covered it), the coloured one, the growth.
__attribute__((export_name("tick"))) void Tick() {
    PixelLineSurface surface(pixels, pixelWidth, pixelHeight, pixelWidth,
                             PixelLineSurface::Format::kRgbaBytes);
    RunAnimationTick(animationState, figure, randomSource, surface, blackFigure);
    if (surface.changedLeft() < changedLeft) changedLeft = surface.changedLeft();
    if (surface.changedRight() > changedRight) changedRight = surface.changedRight();
    if (surface.changedTop() < changedTop) changedTop = surface.changedTop();
    if (surface.changedBottom() > changedBottom) changedBottom = surface.changedBottom();
}

// Where the pixels are (bytes R, G, B, A, row after row), and the box of
// those that changed since the page last copied them (top > bottom: none).
__attribute__((export_name("pixels"))) std::uint32_t Pixels() {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pixels));
}
__attribute__((export_name("changed_left"))) std::int32_t ChangedLeft() { return changedLeft; }
__attribute__((export_name("changed_right"))) std::int32_t ChangedRight() { return changedRight; }
__attribute__((export_name("changed_top"))) std::int32_t ChangedTop() { return changedTop; }
__attribute__((export_name("changed_bottom"))) std::int32_t ChangedBottom() {
    return changedBottom;
}
__attribute__((export_name("mark_copied"))) void MarkCopied() {
    changedLeft = pixelWidth;
    changedRight = -1;
    changedTop = pixelHeight;
    changedBottom = -1;
}
// The coloured figure's radius, for the page's tests.
__attribute__((export_name("radius"))) std::int32_t Radius() { return animationState.radius; }
}
