// Runs TICKS animation ticks on a surface that only counts, for instruction
// counts under callgrind; with TICKS = 0 it is the floor (start, set-up,
// printing) that bench/run subtracts.
//   bench_ticks TICKS [WIDTH HEIGHT]      default 1024 x 768
#include <cstdio>
#include <cstdlib>

#include "animation/animation_tick.h"

namespace {

// Opaque calls, as the GDI ones are in the product, so that the line loop
// cannot be folded into a count; each call only keeps its point, which is
// about the least a real surface does with it.
class CountingSurface {
public:
    using Pen = int;
    unsigned long long pens = 0, lines = 0;
    std::int32_t x = 0, y = 0;

    Pen CreatePen(std::uint32_t) { return static_cast<Pen>(++pens); }
    Pen SelectPen(Pen pen) {
        const Pen previous = selected_;
        selected_ = pen;
        return previous;
    }
    __attribute__((noipa)) void MoveTo(std::int32_t toX, std::int32_t toY) {
        x = toX;
        y = toY;
    }
    __attribute__((noipa)) void LineTo(std::int32_t toX, std::int32_t toY) {
        ++lines;
        x = toX;
        y = toY;
    }
    void DeletePen(Pen) {}

private:
    Pen selected_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: bench_ticks TICKS [WIDTH HEIGHT]\n");
        return 2;
    }
    const long ticks = std::atol(argv[1]);
    const std::int32_t width = argc == 4 ? std::atoi(argv[2]) : 1024;
    const std::int32_t height = argc == 4 ? std::atoi(argv[3]) : 768;

    AnimationState state;
    RandomSource random;
    Figure figure;
    CountingSurface surface;
    // A fixed seed: the same figures, and so the same count, every run.
    StartAnimation(state, random, width, height, 946684800u);
    for (long i = 0; i < ticks; ++i) RunAnimationTick(state, figure, random, surface);

    std::printf("ticks=%ld\nlines=%llu\npens=%llu\nlast_point=%d,%d\nradius=%d\n", ticks,
                surface.lines, surface.pens, surface.x, surface.y, state.radius);
    return 0;
}
