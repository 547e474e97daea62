// The Wayland client's two buffers with the black figure listed once for
// both: each tick draws into the buffer the compositor does not hold, after
// the copy of what the other drew, and must show what one buffer drawing
// the whole figure every tick shows.
#include "wayland/buffer_pair.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A pair as CreateBufferPair makes it, without a compositor: the memory is
// ours, the wl_buffers none.
struct Pair {
    std::vector<std::uint32_t> memory;
    BufferPair pair;
    Pair(std::int32_t width, std::int32_t height) {
        const std::size_t one = static_cast<std::size_t>(width) * height;
        memory.assign(2 * one, 0u);
        pair.width = width;
        pair.height = height;
        pair.memory = memory.data();
        pair.bytes = 2 * one * 4;
        pair.buffers[0].pixels = memory.data();
        pair.buffers[1].pixels = memory.data() + one;
        pair.blackWords.resize(BlackFigureWords(width, height));
        ListBlackFigure(pair.black, pair.blackWords.data(), width, height);
        MarkShown(pair, 0, PixelBox{});  // as StartPicture attaches buffer 0
    }
};

struct Reference {
    AnimationState state;
    RandomSource random;
    Figure figure;
    std::vector<std::uint32_t> pixels;
};

TEST(BufferPair, TwoBuffersAndOneListShowTheWholeFiguresPicture) {
    // How long the compositor holds what it was given: a release before the
    // next tick, or one to three ticks later (both held: the tick waits).
    const int holds[] = {0, 1, 0, 0, 2, 1, 3, 0, 1, 1, 0, 2};
    const std::int32_t width = 720, height = 400;
    Pair shown(width, height);
    Reference whole;
    StartAnimation(whole.state, whole.random, width, height, 946684800u);
    whole.pixels.assign(static_cast<std::size_t>(width) * height, 0u);
    AnimationState state;
    RandomSource random;
    Figure figure;
    StartAnimation(state, random, width, height, 946684800u);

    int releaseIn[2] = {0, 0};
    int swaps = 0, waits = 0;
    for (int step = 0; step < 260; ++step) {
        SCOPED_TRACE(step);
        for (int i = 0; i < 2; ++i) {
            PictureBuffer& buffer = shown.pair.buffers[i];
            if (buffer.held && releaseIn[i]-- <= 0) buffer.held = false;
        }
        const int index = TakeFreeBuffer(shown.pair);
        if (index < 0) {
            ++waits;
            continue;
        }
        swaps += index != shown.pair.shown;
        PixelLineSurface surface = SurfaceOf(shown.pair, index);
        RunAnimationTick(state, figure, random, surface, shown.pair.black);
        const PixelBox changed = surface.Changed();
        if (!changed.Empty()) {
            MarkShown(shown.pair, index, changed);
            releaseIn[index] = holds[step % (sizeof holds / sizeof holds[0])];
        }

        PixelLineSurface reference(whole.pixels.data(), width, height, width,
                                   PixelLineSurface::Format::kXrgb);
        RunAnimationTick(whole.state, whole.figure, whole.random, reference);
        const std::uint32_t* drawn = shown.pair.buffers[index].pixels;
        long first = -1;
        for (std::size_t i = 0; i < whole.pixels.size() && first < 0; ++i) {
            if (drawn[i] != whole.pixels[i]) first = static_cast<long>(i);
        }
        ASSERT_EQ(first, -1) << "first pixel off at " << first % width << "," << first / width
                             << " in buffer " << index;
    }
    // The pattern above swaps often and waits now and then.
    EXPECT_GT(swaps, 50);
    EXPECT_GT(waits, 5);
}

}  // namespace
