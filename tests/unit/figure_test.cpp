/*
 * Checks where a figure's points fall, which lines join them and how its pen is chosen. PointsOf
 * calls the geometry alone, while Drawn runs DrawFigure against a RecordingSurface, so the tests
 * compare the recorded calls instead of pixels. The pen tests rely on seeded random sources: a
 * copy of the source is read ahead to predict the colours, and its next draw is compared
 * afterwards to see how many draws were used. Expected coordinates are exact integers, so a change
 * in rounding or in the full-turn constant shows up here.
 */
#include "animation/figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "recording_surface.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Reads back the first count entries of the figure's point arrays, so count must stay within the
// figure's capacity; the callers here go no higher than 30.
Points PointsOf(std::int32_t cx, std::int32_t cy, std::int32_t radius, std::int32_t count) {
    Figure figure;
    figure.centreX = cx;
    figure.centreY = cy;
    ComputeFigurePoints(figure, radius, count);
    Points points;
    for (int i = 0; i < count; ++i) points.emplace_back(figure.pointX[i], figure.pointY[i]);
    return points;
}

// Points start to the right of the centre and step by a twentieth of a turn, with y growing
// downwards. Point 1 is at 18 degrees: 400 + 300 * 0.951 = 685.3 and 300 + 300 * 0.309 = 392.7,
// truncated to (685, 392).
TEST(FigurePoints, BlackFigureOn800x600) {
    // The figure's own full-turn constant puts the lowest point at y 599.
    EXPECT_EQ(PointsOf(400, 300, 300, 20),
              (Points{{700, 300}, {685, 392}, {642, 476}, {576, 542}, {492, 585},
                      {400, 599}, {307, 585}, {223, 542}, {157, 476}, {114, 392},
                      {100, 300}, {114, 207}, {157, 123}, {223, 57},  {307, 14},
                      {399, 0},   {492, 14},  {576, 57},  {642, 123}, {685, 207}}));
}

TEST(FigurePoints, TenPointsAtRadius40) {
    EXPECT_EQ(PointsOf(400, 300, 40, 10),
              (Points{{440, 300}, {432, 323}, {412, 338}, {387, 338}, {367, 323},
                      {360, 300}, {367, 276}, {387, 261}, {412, 261}, {432, 276}}));
}

// Point 15 of 30 is half a turn round, so x comes to just above -200 and truncates to -199. Point
// 20 has y = 300 - 519.6 = -219.6, which gives -219 where rounding down would give -220.
TEST(FigurePoints, NegativeCoordinatesTruncateTowardZero) {
    const Points points = PointsOf(400, 300, 600, 30);
    EXPECT_EQ(points[15], std::make_pair(-199, 300));
    EXPECT_EQ(points[20], std::make_pair(99, -219));
}

TEST(FigurePoints, SineAndCosineRoundedToDouble) {
    // The one place the choice shows: with an extended-precision sine this
    // point would be y 403; every build here rounds the sine to double.
    EXPECT_EQ(PointsOf(400, 300, 104, 20)[5], std::make_pair(400, 404));
}

TEST(FigurePoints, RadiusZeroPutsEveryPointOnTheCentre) {
    for (const auto& p : PointsOf(123, 45, 0, 10)) EXPECT_EQ(p, std::make_pair(123, 45));
}

// Draws with a fixed random source; returns the recorder.
RecordingSurface Drawn(int pass, std::int32_t radius, std::int32_t count, RandomSource& random,
                       Figure& figure) {
    // The recorder is returned by value, but figure and random belong to the caller, who can look
    // at the pen fields and the random state after the drawing.
    RecordingSurface surface;
    DrawFigure(figure, pass, surface, radius, count, random);
    return surface;
}

// The order matters as well as the set: point 1 goes to 0, then 2 to 0 and 1, then 3 to 0, 1 and
// 2, with the later point as the start of each line.
TEST(DrawFigure, LinesJoinEveryLaterPointToEveryEarlierOne) {
    Figure figure;
    figure.centreX = 50;
    figure.centreY = 50;
    RandomSource random;
    const RecordingSurface surface = Drawn(kBlackPass, 10, 4, random, figure);
    // Four points: 0 (60,50), 1 (50,60), 2 (40,50), 3 (49,40); the turn
    // constant short of 2*pi leaves point 3's x at 49.99..., truncated.
    const std::vector<Line> expected = {{50, 60, 60, 50}, {40, 50, 60, 50}, {40, 50, 50, 60},
                                        {49, 40, 60, 50}, {49, 40, 50, 60}, {49, 40, 40, 50}};
    EXPECT_EQ(surface.Lines(), expected);
}

TEST(DrawFigure, LineCountsAndPenLifecycle) {
    // Every pair of points gets one line, so n points give n * (n - 1) / 2: 20 * 19 / 2 = 190.
    struct Case { std::int32_t count; std::size_t lines; };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{4, 6}, Case{10, 45}, Case{20, 190},
                         Case{30, 435}}) {
        SCOPED_TRACE(c.count);
        Figure figure;
        RandomSource random;
        const RecordingSurface s = Drawn(kColourPass, 77, c.count, random, figure);
        EXPECT_EQ(s.Lines().size(), c.lines);
        // Made, selected, lines, the old pen back, then released.
        ASSERT_GE(s.calls.size(), 4u);
        EXPECT_EQ(s.calls[0].kind, SurfaceCall::CreatePen);
        // The second number is the pen that was replaced: pen 1 displaces 1000 here, and selecting
        // 1000 again displaces pen 1. The pen must be out of the surface before it is deleted.
        EXPECT_EQ(s.calls[1], (SurfaceCall{SurfaceCall::SelectPen, 1, 1000}));
        EXPECT_EQ(s.calls[s.calls.size() - 2], (SurfaceCall{SurfaceCall::SelectPen, 1000, 1}));
        EXPECT_EQ(s.calls.back(), (SurfaceCall{SurfaceCall::DeletePen, 1, 0}));
        EXPECT_EQ(s.selected(), 1000);
        // Each line takes two calls, and the pen's creation, two selections and deletion add four:
        // 4 points give 4 + 2 * 6 = 16.
        EXPECT_EQ(s.calls.size(), 4 + 2 * c.lines);
    }
}

TEST(DrawFigure, ZeroRadiusStillIssuesEveryLine) {
    Figure figure;
    figure.centreX = 7;
    figure.centreY = 9;
    RandomSource random;
    const RecordingSurface s = Drawn(kBlackPass, 0, 10, random, figure);
    const auto lines = s.Lines();
    ASSERT_EQ(lines.size(), 45u);
    for (const Line& l : lines) EXPECT_EQ(l, (Line{7, 9, 7, 9}));
}

// 31 points would give 465 lines; 435 is the figure for 30, so the count is cut to the capacity.
TEST(DrawFigure, CountAboveCapacityDrawsThirtyPoints) {
    Figure figure;
    RandomSource random;
    EXPECT_EQ(Drawn(kBlackPass, 100, 31, random, figure).Lines().size(), 435u);
}

TEST(FigurePen, AnyPassButOneIsBlackAndDrawsNothing) {
    for (int pass : {0, 2, -1}) {
        SCOPED_TRACE(pass);
        Figure figure;
        // Nonzero beforehand, so the black pass has to overwrite the components and cannot just
        // leave them alone.
        figure.penRed = figure.penGreen = figure.penBlue = 99;
        RandomSource random;
        SeedRandom(random, 1234);
        const RecordingSurface s = Drawn(pass, 30, 10, random, figure);
        EXPECT_EQ(random.state, 1234u);
        EXPECT_EQ(s.PenColours(), std::vector<std::uint32_t>{0});
        EXPECT_EQ(figure.penRed + figure.penGreen + figure.penBlue, 0);
    }
}

// Triple of the next three draws, without touching `source`.
struct Triple { int r, g, b; };
Triple Peek(RandomSource source) {
    // Red, green and blue must be drawn in this order; separate declarators and the braced return
    // both evaluate left to right.
    const int r = NextRandom(source) % 256, g = NextRandom(source) % 256;
    return {r, g, NextRandom(source) % 256};
}
int Min3(Triple t) { return std::min(t.r, std::min(t.g, t.b)); }

// A seed whose first triple has its smallest component `smallest` at
// position `where` (0 red, 1 green, 2 blue).
std::uint32_t SeedWithSmallest(int smallest, int where) {
    // Trying seeds upward from 0 finds the same one on each run. The loop ends only on a match, so
    // ask only for a minimum the generator can produce. Ties pass: another component may equal the
    // smallest.
    for (std::uint32_t seed = 0;; ++seed) {
        RandomSource s;
        SeedRandom(s, seed);
        const Triple t = Peek(s);
        const int at[] = {t.r, t.g, t.b};
        if (Min3(t) == smallest && at[where] == smallest) return seed;
    }
}

// The limit is 40: a smallest component of 40 keeps the first triple, 39 discards it, whichever
// component it is.
TEST(FigurePen, DullComponentDrawsTheTripleAgainOnce) {
    struct Case { int smallest; bool redrawn; };
    for (const Case c : {Case{40, false}, Case{39, true}, Case{0, true}}) {
        for (int where = 0; where < 3; ++where) {
            SCOPED_TRACE(testing::Message() << "smallest " << c.smallest << " at " << where);
            RandomSource random;
            SeedRandom(random, SeedWithSmallest(c.smallest, where));
            RandomSource reference = random;
            const Triple first = Peek(reference);
            // Peek worked on a copy, so the reference has to be moved past the first triple by
            // hand.
            for (int i = 0; i < 3; ++i) NextRandom(reference);
            const Triple second = Peek(reference);
            Figure figure;
            ChooseFigurePen(figure, kColourPass, random);
            const Triple used = c.redrawn ? second : first;
            EXPECT_EQ(figure.penRed, used.r);
            EXPECT_EQ(figure.penGreen, used.g);
            EXPECT_EQ(figure.penBlue, used.b);
            if (c.redrawn) {
                for (int i = 0; i < 3; ++i) NextRandom(reference);
            }
            // Three draws must have been used for a kept triple and six for a redrawn one;
            // otherwise the two sources would be out of step.
            EXPECT_EQ(NextRandom(random), NextRandom(reference)) << "draws consumed";
        }
    }
}

TEST(FigurePen, PenColourKeepsEachComponentsLowByte) {
    EXPECT_EQ(PenColour(0x12, 0x34, 0x56), 0x563412u);
    // Red sits in the lowest byte, then green, then blue. 0x1FF keeps FF, 256 keeps 00 and -1
    // keeps FF, giving 0xFF00FF.
    EXPECT_EQ(PenColour(0x1FF, 256, -1), 0xFF00FFu);
}

}  // namespace
