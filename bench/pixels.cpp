// Pixels written against pixels changed per tick, by the pixel core on a
// buffer of its own: the whole black figure every tick (as GDI draws it)
// beside the list's (only where a coloured figure can have covered it),
// from one fixed seed. Counts, not times: the same every run.
//   bench_pixels [TICKS [WIDTH HEIGHT]]      default 120 ticks at 1920 x 1080
// "Written" counts each pass's pixels once (a line crossing another in the
// same pass sets one pixel); "stores" counts every store the lines make.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "animation/black_figure_list.h"

namespace {

struct Totals {
    double black = 0, coloured = 0, stores = 0, changed = 0, box = 0, smallestBox = 1;
};

struct Picture {
    AnimationState state;
    RandomSource random;
    Figure figure;
    std::vector<std::uint32_t> pixels, before, shadow;
};

// No pen of the XRGB format sets the top byte.
constexpr std::uint32_t kUnset = 0xFF000000u;

template <class Tick>
Totals Run(long ticks, std::int32_t width, std::int32_t height, std::size_t blackPixels,
           bool listed, Tick tick) {
    Picture p;
    StartAnimation(p.state, p.random, width, height, 946684800u);
    p.pixels.assign(static_cast<std::size_t>(width) * height, 0u);
    Totals totals;
    const double area = static_cast<double>(width) * height;
    for (long i = 0; i < ticks; ++i) {
        // The tick's coloured figure alone, on a buffer of its own.
        Figure figure = p.figure;
        RandomSource random = p.random;
        figure.centreX = width / 2;
        figure.centreY = height / 2;
        p.shadow.assign(p.pixels.size(), kUnset);
        PixelLineSurface coloured(p.shadow.data(), width, height, width,
                                  PixelLineSurface::Format::kXrgb);
        DrawFigure(figure, kColourPass, coloured, p.state.radius,
                   ColouredPointCount(p.state.radius), random, p.state.preference);
        totals.coloured += static_cast<double>(std::count_if(
            p.shadow.begin(), p.shadow.end(), [](std::uint32_t v) { return v != kUnset; }));

        p.before = p.pixels;
        PixelLineSurface surface(p.pixels.data(), width, height, width,
                                 PixelLineSurface::Format::kXrgb);
        tick(p, surface);
        totals.stores += static_cast<double>(surface.written());
        // The list sets each of its pixels once.
        totals.black += listed ? static_cast<double>(surface.written() - coloured.written())
                               : static_cast<double>(blackPixels);
        for (std::size_t k = 0; k < p.pixels.size(); ++k) {
            totals.changed += p.pixels[k] != p.before[k];
        }
        const PixelBox box = surface.Changed();
        const double share =
            box.Empty() ? 0 : (box.right - box.left + 1.0) * (box.bottom - box.top + 1.0) / area;
        totals.box += share;
        if (i > 0 && share < totals.smallestBox) totals.smallestBox = share;
    }
    return totals;
}

void Print(const char* label, const Totals& t, long ticks) {
    std::printf("%-21s %8.0f %8.0f %8.0f %8.0f   %5.3f   %8.0f %5.3f   %5.1f %5.1f\n", label,
                t.black / ticks, t.coloured / ticks, (t.black + t.coloured) / ticks,
                t.changed / ticks, (t.black + t.coloured) / t.changed, t.stores / ticks,
                t.stores / t.changed, 100 * t.box / ticks, 100 * t.smallestBox);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 1 && argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: bench_pixels [TICKS [WIDTH HEIGHT]]\n");
        return 2;
    }
    const long ticks = argc >= 2 ? std::atol(argv[1]) : 120;
    const std::int32_t width = argc == 4 ? std::atoi(argv[2]) : 1920;
    const std::int32_t height = argc == 4 ? std::atoi(argv[3]) : 1080;
    if (ticks <= 0 || width <= 0 || height <= 0) return 2;

    std::vector<std::uint32_t> words(BlackFigureWords(width, height));
    BlackFigureList list;
    ListBlackFigure(list, words.data(), width, height);
    const std::size_t blackPixels = words[height];  // the list's length

    const Totals whole = Run(ticks, width, height, blackPixels, false,
                             [](Picture& p, PixelLineSurface& surface) {
                                 RunAnimationTick(p.state, p.figure, p.random, surface);
                             });
    const Totals listed = Run(ticks, width, height, blackPixels, true,
                              [&list](Picture& p, PixelLineSurface& surface) {
                                  RunAnimationTick(p.state, p.figure, p.random, surface, list);
                              });
    std::printf("pixels a tick at %dx%d, %ld ticks from seed 946684800 (means a tick; the box\n"
                "is the changed box's share of the output, the smallest leaving out the first"
                " tick)\n\n",
                width, height, ticks);
    std::printf("%-21s %8s %8s %8s %8s   %5s   %8s %5s   %5s %5s\n", "", "black", "coloured",
                "written", "changed", "ratio", "stores", "ratio", "box %", "least");
    Print("whole black figure", whole, ticks);
    Print("black figure listed", listed, ticks);
    std::printf("\nwritten/changed: %.3f listed against %.3f whole (goal <= 1.35); the list"
                " %zu words (%.2f MiB), %zu pixels\n",
                (listed.black + listed.coloured) / listed.changed,
                (whole.black + whole.coloured) / whole.changed, words.size(),
                words.size() * 4.0 / 1048576, blackPixels);
    // The same pixels both ways, or the figure means nothing.
    if (whole.changed != listed.changed) {
        std::printf("the pictures differ\n");
        return 1;
    }
    return 0;
}
