#include "animation/black_figure_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Format = PixelLineSurface::Format;

// One picture: the core's state and a buffer of its own.
struct Picture {
    AnimationState state;
    RandomSource random;
    Figure figure;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> words;  // the list's, when listed
    BlackFigureList list;
    Format format = Format::kXrgb;

    Picture(std::int32_t width, std::int32_t height, std::uint32_t seed, Format f) : format(f) {
        StartAnimation(state, random, width, height, seed);
        state.preference = MakePenPreference(seed % 3 == 0, 250, 10, 120);
        pixels.assign(static_cast<std::size_t>(width) * height, Black());
    }
    std::uint32_t Black() const { return format == Format::kXrgb ? 0u : 0xFF000000u; }
    PixelLineSurface Surface() {
        return PixelLineSurface(pixels.data(), state.width, state.height, state.width, format);
    }
    void List() {
        words.assign(BlackFigureWords(state.width, state.height), 0xDEADBEEFu);
        ListBlackFigure(list, words.data(), state.width, state.height);
    }
    // A new size, the buffer starting as `content` (what a window shows).
    void Resize(std::int32_t width, std::int32_t height,
                const std::vector<std::uint32_t>& content) {
        state.width = width;
        state.height = height;
        pixels = content;
    }
};

// The whole black figure every tick, as GDI draws it: the reference.
PixelLineSurface TickWhole(Picture& p) {
    PixelLineSurface surface = p.Surface();
    RunAnimationTick(p.state, p.figure, p.random, surface);
    return surface;
}

PixelLineSurface TickListed(Picture& p) {
    PixelLineSurface surface = p.Surface();
    RunAnimationTick(p.state, p.figure, p.random, surface, p.list);
    return surface;
}

// Everything a later tick depends on, besides the pixels.
void ExpectSameCore(const Picture& whole, const Picture& listed) {
    EXPECT_EQ(whole.random.state, listed.random.state);
    EXPECT_EQ(whole.state.radius, listed.state.radius);
    EXPECT_EQ(std::memcmp(&whole.figure, &listed.figure, sizeof(Figure)), 0)
        << "the figure's record";
}

// The first pixel that differs, or -1.
long FirstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    return -1;
}

// Every pixel that differs between before and after lies in the box.
bool BoxHoldsChanges(const std::vector<std::uint32_t>& before,
                     const std::vector<std::uint32_t>& after, std::int32_t width, PixelBox box) {
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        const std::int32_t x = static_cast<std::int32_t>(i % width);
        const std::int32_t y = static_cast<std::int32_t>(i / width);
        if (x < box.left || x > box.right || y < box.top || y > box.bottom) return false;
    }
    return true;
}

struct Case {
    const char* name;
    std::int32_t width, height;
    std::uint32_t seed;
    Format format;
    int ticks;
};

// Many ticks, the radius going round more than once; narrow and wide
// buffers clip the black figure at the sides or not at all.
const Case kCases[] = {
    {"800x600", 800, 600, 946684800u, Format::kXrgb, 150},
    {"odd 333x251, page bytes", 333, 251, 7u, Format::kRgbaBytes, 200},
    {"narrow 64x480", 64, 480, 12345u, Format::kXrgb, 200},
    {"flat 1000x90", 1000, 90, 99u, Format::kRgbaBytes, 150},
    {"tiny 3x2", 3, 2, 5u, Format::kXrgb, 40},
    {"one pixel", 1, 1, 6u, Format::kXrgb, 20},
};

TEST(BlackFigureList, ListedTicksGiveTheBytesOfTheWholeFigure) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Picture whole(c.width, c.height, c.seed, c.format);
        Picture listed(c.width, c.height, c.seed, c.format);
        listed.List();
        // The same list, its black writes left out after the first tick: it
        // must come apart from the reference, or the comparison shows nothing.
        Picture skipping(c.width, c.height, c.seed, c.format);
        skipping.List();
        bool skippingDiffered = false;
        std::int64_t writtenWhole = 0, writtenListed = 0;
        std::vector<std::uint32_t> before;
        for (int tick = 0; tick < c.ticks; ++tick) {
            SCOPED_TRACE(tick);
            before = listed.pixels;
            writtenWhole += TickWhole(whole).written();
            const PixelLineSurface surface = TickListed(listed);
            writtenListed += surface.written();
            ASSERT_EQ(FirstDifference(whole.pixels, listed.pixels), -1);
            ExpectSameCore(whole, listed);
            ASSERT_TRUE(BoxHoldsChanges(before, listed.pixels, c.width, surface.Changed()));

            if (tick > 0) skipping.list.covered = PixelBox{};
            TickListed(skipping);
            if (FirstDifference(whole.pixels, skipping.pixels) >= 0) skippingDiffered = true;
        }
        if (c.width >= 64) {
            EXPECT_TRUE(skippingDiffered) << "no tick needed its black writes";
            EXPECT_LT(writtenListed, writtenWhole) << "the list skipped nothing";
        }
    }
}

// A window resized under the X11 module: the buffer becomes what the window
// showed, the state takes the new size, and the list is made again.
TEST(BlackFigureList, ASizeChangeListsAgainOverWhatTheWindowShowed) {
    Picture whole(800, 600, 946684800u, Format::kXrgb);
    Picture listed(800, 600, 946684800u, Format::kXrgb);
    listed.List();
    const std::int32_t sizes[][2] = {{640, 480}, {1000, 700}, {800, 600}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size[0]);
        for (int tick = 0; tick < 45; ++tick) {
            TickWhole(whole);
            TickListed(listed);
            ASSERT_EQ(FirstDifference(whole.pixels, listed.pixels), -1) << "tick " << tick;
            ExpectSameCore(whole, listed);
        }
        // The old picture at the top left, black elsewhere: not black where
        // the new black figure lies, so its first tick must write all of it.
        std::vector<std::uint32_t> content(static_cast<std::size_t>(size[0]) * size[1], 0u);
        for (std::int32_t y = 0; y < size[1] && y < whole.state.height; ++y) {
            for (std::int32_t x = 0; x < size[0] && x < whole.state.width; ++x) {
                content[static_cast<std::size_t>(y) * size[0] + x] =
                    whole.pixels[static_cast<std::size_t>(y) * whole.state.width + x];
            }
        }
        whole.Resize(size[0], size[1], content);
        listed.Resize(size[0], size[1], content);
        listed.List();
    }
}

// A shell that takes a new size without listing again: the list no longer
// fits, so the whole figure is drawn, and once the size is the list's again
// the list is written whole, for the ticks between covered it unseen. Each
// size ends on a tick of radius 0, whose coloured figure covers nothing.
TEST(BlackFigureList, AListOfAnotherSizeDrawsTheWholeFigure) {
    Picture whole(600, 400, 31u, Format::kRgbaBytes);
    Picture listed(600, 400, 31u, Format::kRgbaBytes);
    listed.List();
    const std::int32_t heights[] = {400, 300, 400, 460, 400};
    for (const std::int32_t height : heights) {
        SCOPED_TRACE(height);
        // The same width: the old rows at the top, black below.
        std::vector<std::uint32_t> content(static_cast<std::size_t>(600) * height, whole.Black());
        for (std::size_t i = 0; i < content.size() && i < whole.pixels.size(); ++i) {
            content[i] = whole.pixels[i];
        }
        whole.Resize(600, height, content);
        listed.Resize(600, height, content);
        bool drewNothing = false;
        for (int tick = 0; tick < 200 && !(tick > 10 && drewNothing); ++tick) {
            drewNothing = whole.state.radius == 0;
            TickWhole(whole);
            TickListed(listed);
            ASSERT_EQ(FirstDifference(whole.pixels, listed.pixels), -1) << "tick " << tick;
            ExpectSameCore(whole, listed);
        }
        ASSERT_TRUE(drewNothing);
    }
}

// The list holds each pixel of the figure once, row by row, columns
// ascending: the pixels the whole figure sets, and no others.
TEST(BlackFigureList, ListsEachPixelOfTheFigureOnce) {
    const std::int32_t sizes[][2] = {{800, 600}, {64, 480}, {1000, 90}, {1, 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size[0]);
        const std::int32_t width = size[0], height = size[1];
        // The black pen on a buffer of 1s marks what the figure sets.
        std::vector<std::uint32_t> drawn(static_cast<std::size_t>(width) * height, 1u);
        PixelLineSurface marking(drawn.data(), width, height, width, Format::kXrgb);
        Figure figure;
        figure.centreX = width / 2;
        figure.centreY = height / 2;
        RandomSource random;
        DrawFigure(figure, kBlackPass, marking, figure.centreY, kBlackFigurePoints, random);

        std::vector<std::uint32_t> words(BlackFigureWords(width, height));
        BlackFigureList list;
        ListBlackFigure(list, words.data(), width, height);
        std::vector<std::uint32_t> listed(drawn.size(), 1u);
        std::size_t count = 0;
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::uint32_t i = words[y]; i < words[y + 1]; ++i) {
                const std::uint32_t x = words[height + 1 + i];
                ASSERT_LT(x, static_cast<std::uint32_t>(width));
                if (i > words[y]) {
                    ASSERT_LT(words[height + 1 + i - 1], x) << "row " << y;
                }
                listed[static_cast<std::size_t>(y) * width + x] = 0u;
                ++count;
            }
        }
        EXPECT_EQ(FirstDifference(drawn, listed), -1);
        EXPECT_LE(height + 1 + count, words.size());
        EXPECT_EQ(list.covered.left, 0);
        EXPECT_EQ(list.covered.bottom, height - 1);
    }
}

}  // namespace
