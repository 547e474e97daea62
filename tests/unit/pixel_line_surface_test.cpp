/*
 * Compares the software line drawing with pixels captured from GDI, then checks pens, position and
 * extreme coordinates. LoadFixture reads the captured lines, and the first test draws each into a
 * cleared buffer and expects the same pixels and an exact changed box. The surface writes into
 * memory the test owns, so results are read straight from the buffer. The remaining tests use
 * small or empty buffers to check clipping, joined lines and both pixel formats.
 */
#include "animation/pixel_line_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The lines GDI drew, captured under Wine by tests/fixtures/capture_gdi_lines.
#ifndef TOLVENRA_GDI_LINES_FIXTURE
#error "TOLVENRA_GDI_LINES_FIXTURE must name tests/fixtures/gdi_lines.txt"
#endif

namespace {

using Pixels = std::vector<std::pair<int, int>>;  // (x, y), row by row

struct GdiLine {
    int x0, y0, x1, y1;
    Pixels lit;
    std::string text;
};

struct Fixture {
    int width = 0, height = 0;
    std::vector<GdiLine> lines;
};

Fixture LoadFixture() {
    Fixture fixture;
    // If the file cannot be read, the fixture keeps size 0 by 0 and the test stops at its first
    // size assertion. The first row gives a word, the width and the height; each later row gives
    // two end points, a colon and the lit pixels as x,y pairs.
    std::ifstream in(TOLVENRA_GDI_LINES_FIXTURE);
    std::string row, word;
    if (!std::getline(in, row)) return fixture;
    std::istringstream(row) >> word >> fixture.width >> fixture.height;
    while (std::getline(in, row)) {
        GdiLine line;
        line.text = row.substr(0, row.find(':'));
        std::istringstream fields(row);
        char colon = 0;
        fields >> line.x0 >> line.y0 >> line.x1 >> line.y1 >> colon;
        std::string pixel;
        while (fields >> pixel) {
            int x = 0, y = 0;
            if (std::sscanf(pixel.c_str(), "%d,%d", &x, &y) == 2) line.lit.emplace_back(x, y);
            else line.lit.emplace_back(-1, -1);  // a pixel GDI left half lit: never matches
        }
        fixture.lines.push_back(line);
    }
    return fixture;
}

constexpr std::uint32_t kWhite = 0xFFFFFF;

TEST(PixelLineSurface, SetsExactlyGdisPixelsForEveryCapturedLine) {
    const Fixture fixture = LoadFixture();
    ASSERT_EQ(fixture.width, 48);
    ASSERT_EQ(fixture.height, 40);
    // Guards against a fixture cut short, which would otherwise pass with few lines compared.
    ASSERT_GT(fixture.lines.size(), 700u);

    // A stride wider than the buffer, so a line that ran past the right
    // edge would show in the margin.
    const int stride = fixture.width + 3;
    std::vector<std::uint32_t> buffer(stride * fixture.height);
    int differing = 0;
    for (const GdiLine& line : fixture.lines) {
        SCOPED_TRACE(line.text);
        std::fill(buffer.begin(), buffer.end(), 0u);
        // A new surface for each line, so that the changed box starts empty and covers that line
        // only.
        PixelLineSurface surface(buffer.data(), fixture.width, fixture.height, stride,
                                 PixelLineSurface::Format::kXrgb);
        surface.SelectPen(surface.CreatePen(kWhite));
        surface.MoveTo(line.x0, line.y0);
        surface.LineTo(line.x1, line.y1);

        Pixels lit;
        for (int y = 0; y < fixture.height; ++y) {
            // Runs over the whole stride, margin included. Going row by row and left to right
            // gives the order the fixture lists its pixels in, so the two vectors can be compared
            // directly.
            for (int x = 0; x < stride; ++x) {
                if (buffer[y * stride + x] != 0) lit.emplace_back(x, y);
            }
        }
        if (lit != line.lit) {
            ++differing;
            ADD_FAILURE() << "pixels differ from GDI's";
        }
        // The changed box is exactly the box round the pixels lit.
        if (lit.empty()) {
            // A line that lit nothing leaves an inverted box, with top above bottom and left above
            // right in value.
            EXPECT_GT(surface.changedTop(), surface.changedBottom());
            EXPECT_GT(surface.changedLeft(), surface.changedRight());
        } else {
            // The pixels are in row order, so the first and last give the top and bottom, but left
            // and right need a search through them all.
            int left = stride, right = -1;
            for (const auto& pixel : lit) {
                left = std::min(left, pixel.first);
                right = std::max(right, pixel.first);
            }
            EXPECT_EQ(surface.changedLeft(), left);
            EXPECT_EQ(surface.changedRight(), right);
            EXPECT_EQ(surface.changedTop(), lit.front().second);
            EXPECT_EQ(surface.changedBottom(), lit.back().second);
        }
    }
    EXPECT_EQ(differing, 0) << "of " << fixture.lines.size() << " lines";
}

TEST(PixelLineSurface, LinesFollowOnFromWhereTheLastEndedEvenOffTheBuffer) {
    std::vector<std::uint32_t> joined(8 * 8), separate(8 * 8);
    PixelLineSurface a(joined.data(), 8, 8, 8, PixelLineSurface::Format::kXrgb);
    // A pen is the pixel value itself, so 1 can be selected without creating it first.
    a.SelectPen(1);
    a.MoveTo(2, 2);
    a.LineTo(-5, 30);  // leaves the buffer; the position still moves
    a.LineTo(7, 1);
    PixelLineSurface b(separate.data(), 8, 8, 8, PixelLineSurface::Format::kXrgb);
    b.SelectPen(1);
    b.MoveTo(2, 2);
    b.LineTo(-5, 30);
    // Moves to where the previous line ended, which must change nothing compared with the joined
    // drawing.
    b.MoveTo(-5, 30);
    b.LineTo(7, 1);
    EXPECT_EQ(joined, separate);
    EXPECT_EQ(joined[2 * 8 + 2], 1u);  // first pixel in
    // (7, 1) is the end of the last line and stays unlit, while the starting point (2, 2) above is
    // lit.
    EXPECT_EQ(joined[1 * 8 + 7], 0u);  // last pixel out
}

TEST(PixelLineSurface, PensInBothPixelFormats) {
    std::uint32_t pixel = 0;
    PixelLineSurface rgba(&pixel, 1, 1, 1, PixelLineSurface::Format::kRgbaBytes);
    PixelLineSurface xrgb(&pixel, 1, 1, 1, PixelLineSurface::Format::kXrgb);
    const std::uint32_t colour = 0x00302010;  // red 0x10, green 0x20, blue 0x30
    // The colour has red in its low byte. The byte format keeps that order and adds an opaque top
    // byte; the other format swaps red and blue, so 0x302010 becomes 0x102030.
    EXPECT_EQ(rgba.CreatePen(colour), 0xFF302010u);  // bytes 10 20 30 FF in memory
    EXPECT_EQ(xrgb.CreatePen(colour), 0x00102030u);
    EXPECT_EQ(rgba.CreatePen(0), 0xFF000000u);  // black is opaque too

    // SelectPen returns the pen it replaces, and a new surface starts with 0.
    EXPECT_EQ(rgba.SelectPen(7), 0u);
    EXPECT_EQ(rgba.SelectPen(9), 7u);
    rgba.MoveTo(0, 0);
    // Only the start (0, 0) falls in the 1 by 1 buffer, so one pixel takes pen 9.
    rgba.LineTo(1, 1);
    EXPECT_EQ(pixel, 9u);
    rgba.ResetChanged();
    EXPECT_GT(rgba.changedTop(), rgba.changedBottom());
    EXPECT_GT(rgba.changedLeft(), rgba.changedRight());
}

TEST(PixelLineSurface, AnEmptyBufferTakesAnyLine) {
    // With no memory behind the surface, any pixel written would be a null access, so each line
    // has to be clipped away completely.
    PixelLineSurface surface(nullptr, 0, 0, 0, PixelLineSurface::Format::kRgbaBytes);
    surface.SelectPen(1);
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit in an int. The
    // distance between the extremes is 4294967295, beyond a signed 32-bit difference.
    const int ends[][4] = {{0, 0, 0, 0},       {0, 0, 5, 3},     {-3, -3, 3, 3},
                           {-2147483647 - 1, 0, 2147483647, 1}, {0, -2147483647 - 1, 1, 2147483647}};
    for (const auto& e : ends) {
        surface.MoveTo(e[0], e[1]);
        surface.LineTo(e[2], e[3]);
    }
    EXPECT_GT(surface.changedTop(), surface.changedBottom());
}

TEST(PixelLineSurface, TheFullCoordinateRangeStaysExact) {
    // From one end of the 32-bit range to the other through a small buffer:
    // the pixels are the line's own, found without walking its length.
    std::vector<std::uint32_t> buffer(16 * 16);
    PixelLineSurface surface(buffer.data(), 16, 16, 16, PixelLineSurface::Format::kXrgb);
    surface.SelectPen(1);
    surface.MoveTo(-2147483647 - 1, 8);
    surface.LineTo(2147483647, 8);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(buffer[8 * 16 + x], 1u) << x;
    // The box must hold only the clipped columns 0 to 15, not the line's real ends.
    EXPECT_EQ(surface.changedLeft(), 0);
    EXPECT_EQ(surface.changedRight(), 15);
    EXPECT_EQ(surface.changedTop(), 8);
    EXPECT_EQ(surface.changedBottom(), 8);
}

}  // namespace
