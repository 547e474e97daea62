/*
 * Runs the animation core against a recording surface and checks lines, pen colours, random draws
 * and radii. A helper wraps one tick: it copies the generator beforehand and replays the copy
 * afterwards to learn which numbers the tick consumed. Radius and generator state carry over from
 * tick to tick, so the rows of the worked example hold only in order and only after StartAnimation
 * with the same seed, width and height. The later tests set the state by hand to probe the limits
 * of point count, growth step and restart.
 */
#include "animation/animation_tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "recording_surface.h"

namespace {

struct Triple {
    int r, g, b;
    bool operator==(const Triple& o) const { return r == o.r && g == o.g && b == o.b; }
};
// Lets a failed EXPECT_EQ print the three channels as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Triple& t) {
    return os << "(" << t.r << ", " << t.g << ", " << t.b << ")";
}
// Red sits in the low byte, then green, then blue: 0xBEE6AF gives (175, 230, 190), the colour used
// in tick 1 of the worked example.
Triple OfColour(std::uint32_t c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>((c >> 16) & 0xFF)};
}

// What one tick did, observed from outside: the recorder and a copy of the
// generator taken before the tick.
struct Observed {
    std::int32_t radiusDrawn, points;
    // These differ when the tick rejected its first three draws and drew a second triple.
    Triple firstTriple, colourUsed;
    // The step is -1 when the radius ended at 0, because the restart hides how far it grew.
    std::int32_t growthDraw, step, radiusAfter;
    std::size_t blackLines;
};

// Runs one tick and works out its inner choices without access to them. The caller's state, figure
// and generator advance as in a plain RunAnimationTick, so consecutive calls continue one
// animation.
Observed Tick(AnimationState& state, Figure& figure, RandomSource& random) {
    RandomSource before = random;
    Observed o{};
    o.radiusDrawn = state.radius;
    RecordingSurface surface;
    RunAnimationTick(state, figure, random, surface);

    const auto pens = surface.PenColours();
    EXPECT_EQ(pens.size(), 2u);
    EXPECT_EQ(pens[0], 0u) << "black figure first";
    o.colourUsed = OfColour(pens[1]);
    // Lines of the coloured figure follow the black one's 190.
    const auto lines = surface.Lines();
    // The black figure joins each pair of its 20 points once: 20 * 19 / 2 = 190.
    o.blackLines = 190;
    const std::size_t coloured = lines.size() - o.blackLines;
    // The same pair count read backwards: 45 lines are 10 points, 190 are 20 and 435 are 30.
    // Another count gives -1, which matches no row.
    o.points = coloured == 45 ? 10 : coloured == 190 ? 20 : coloured == 435 ? 30 : -1;

    // Draws from the copy until it reaches the state the tick left behind. The limit of 8 ends the
    // loop if the states never meet, and is one more than the longest valid sequence.
    std::vector<int> draws;
    while (before.state != random.state && draws.size() < 8) draws.push_back(NextRandom(before));
    // Three draws for the colour and one for the growth make 4; a redrawn colour adds three more.
    EXPECT_TRUE(draws.size() == 4 || draws.size() == 7) << draws.size() << " draws";
    o.firstTriple = {draws[0] % 256, draws[1] % 256, draws[2] % 256};
    // Growth is drawn after the colour, so it is the last number whether there were 4 or 7.
    o.growthDraw = draws.back();
    o.radiusAfter = state.radius;
    o.step = o.radiusAfter == 0 ? -1 : o.radiusAfter - o.radiusDrawn;
    return o;
}

// The expected counterpart of Observed for one tick; radiusDrawn repeats the radiusAfter of the
// row before.
struct Row {
    int tick;
    std::int32_t radiusDrawn, points;
    Triple first, used;
    std::int32_t growthDraw, step, radiusAfter;
};

// Tick 1 shows the arithmetic: 3055 % 800 = 655, and 655 / 20 = 32, so the radius goes from 0 to
// 32. In tick 3, 4001 % 800 = 1 gives step 0 and the radius stays at 60. Rows where first and used
// differ consumed 7 draws.
const std::vector<Row>& WorkedExample() {
    static const std::vector<Row> rows = {
        {1, 0, 10, {76, 106, 10}, {175, 230, 190}, 3055, 32, 32},
        {2, 32, 10, {156, 131, 247}, {156, 131, 247}, 26963, 28, 60},
        {3, 60, 20, {136, 187, 160}, {136, 187, 160}, 4001, 0, 60},
        {4, 60, 20, {255, 115, 93}, {255, 115, 93}, 16643, 32, 92},
        {5, 92, 20, {81, 81, 134}, {81, 81, 134}, 3450, 12, 104},
        {6, 104, 20, {78, 115, 22}, {46, 79, 96}, 3268, 3, 107},
        {7, 107, 20, {3, 118, 62}, {111, 108, 54}, 20038, 1, 108},
        {8, 108, 20, {191, 132, 21}, {118, 10, 91}, 19632, 21, 129},
        {9, 129, 20, {133, 116, 141}, {133, 116, 141}, 26112, 25, 154},
        {10, 154, 30, {28, 91, 26}, {221, 67, 242}, 1649, 2, 156},
        {11, 156, 30, {192, 26, 43}, {206, 205, 201}, 20187, 9, 165},
        {12, 165, 30, {198, 17, 185}, {25, 33, 8}, 4613, 30, 195},
    };
    return rows;
}

TEST(AnimationTick, WorkedExampleFrom2000) {
    AnimationState state;
    RandomSource random;
    Figure figure;
    StartAnimation(state, random, 800, 600, 946684800u);
    for (const Row& row : WorkedExample()) {
        SCOPED_TRACE(testing::Message() << "tick " << row.tick);
        const Observed o = Tick(state, figure, random);
        EXPECT_EQ(o.radiusDrawn, row.radiusDrawn);
        EXPECT_EQ(o.points, row.points);
        EXPECT_EQ(o.firstTriple, row.first);
        EXPECT_EQ(o.colourUsed, row.used);
        EXPECT_EQ(o.growthDraw, row.growthDraw);
        EXPECT_EQ(o.step, row.step);
        EXPECT_EQ(o.radiusAfter, row.radiusAfter);
    }
    // The ticks between are not compared with a table, but they must run to bring radius and
    // generator to tick 31.
    for (int tick = 13; tick <= 30; ++tick) Tick(state, figure, random);
    {
        SCOPED_TRACE("tick 31");
        // Kept because the restart overwrites the sum 587 + 18 that has to be shown to pass the
        // height.
        const std::int32_t before = state.radius;
        const Observed o = Tick(state, figure, random);
        EXPECT_EQ(o.radiusDrawn, 587);
        EXPECT_EQ(o.points, 30);
        EXPECT_EQ((o.growthDraw % 800) / 20, 18);
        EXPECT_EQ(before + 18, 605);
        EXPECT_EQ(o.radiusAfter, 0) << "605 is past the height of 600";
    }
    {
        SCOPED_TRACE("tick 32");
        RecordingSurface surface;
        RunAnimationTick(state, figure, random, surface);
        const auto lines = surface.Lines();
        ASSERT_EQ(lines.size(), 190u + 45u);
        // With radius 0 all ten points fall on the centre, so both ends of a line are (400, 300).
        for (std::size_t i = 190; i < lines.size(); ++i) EXPECT_EQ(lines[i], (Line{400, 300, 400, 300}));
    }
}

TEST(AnimationTick, PreferenceMixesTheColourAndKeepsTheRadii) {
    AnimationState state;
    RandomSource random;
    Figure figure;
    StartAnimation(state, random, 800, 600, 946684800u);
    // 255/0/0 stored; 256 + 255 would be 511, taken modulo 256 as 255.
    state.preference = MakePenPreference(true, 511, 0, 256);
    // The table still applies, since a preference changes the pen but neither the draws nor the
    // growth.
    for (const Row& row : WorkedExample()) {
        SCOPED_TRACE(testing::Message() << "tick " << row.tick);
        RecordingSurface surface;
        const std::int32_t before = state.radius;
        RandomSource reference = random;
        RunAnimationTick(state, figure, random, surface);
        EXPECT_EQ(before, row.radiusDrawn);
        EXPECT_EQ(state.radius, row.radiusAfter);
        const auto pens = surface.PenColours();
        ASSERT_EQ(pens.size(), 2u);
        EXPECT_EQ(pens[0], 0u) << "the black figure stays black";
        // The pen is the mean of drawn and preferred colour, rounded down. In tick 1, (175, 230,
        // 190) with (255, 0, 0) gives (215, 115, 95).
        EXPECT_EQ(OfColour(pens[1]), (Triple{(row.used.r + 255) / 2, row.used.g / 2, row.used.b / 2}));
        int draws = 0;
        while (reference.state != random.state && draws < 8) {
            NextRandom(reference);
            ++draws;
        }
        EXPECT_EQ(draws, row.used == row.first ? 4 : 7) << "same draws as without a preference";
    }
}

// 300 leaves 44, and 0xFFFFFFFF leaves 255, so large values wrap instead of being clamped.
TEST(FigurePen, PreferenceIsTakenModulo256) {
    const PenPreference p = MakePenPreference(true, 300, 0xFFFFFFFFu, 128);
    EXPECT_TRUE(p.present);
    EXPECT_EQ(p.red, 44);
    EXPECT_EQ(p.green, 255);
    EXPECT_EQ(p.blue, 128);
    EXPECT_FALSE(MakePenPreference(false, 1, 2, 3).present);
}

TEST(AnimationTick, FirstTickDrawsBlackFigureThenTenPointsOnTheCentre) {
    AnimationState state;
    RandomSource random;
    Figure figure;
    StartAnimation(state, random, 801, 601, 5);
    RecordingSurface surface;
    RunAnimationTick(state, figure, random, surface);
    const auto lines = surface.Lines();
    ASSERT_EQ(lines.size(), 190u + 45u);
    // Odd sizes: centre (400, 300), black radius 300; first line is point 1 to 0.
    EXPECT_EQ(lines[0], (Line{685, 392, 700, 300}));
    for (std::size_t i = 190; i < lines.size(); ++i) EXPECT_EQ(lines[i], (Line{400, 300, 400, 300}));
    EXPECT_EQ(surface.PenColours()[0], 0u);
}

// Both limits belong to the middle range: 50 and 150 still give 20 points, 49 gives 10 and 151
// gives 30.
TEST(AnimationTick, PointCountThresholds) {
    struct Case { std::int32_t radius, points; std::size_t lines; };
    for (const Case c : {Case{0, 10, 45}, Case{49, 10, 45}, Case{50, 20, 190}, Case{150, 20, 190},
                         Case{151, 30, 435}, Case{600, 30, 435}}) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(ColouredPointCount(c.radius), c.points);
        AnimationState state{800, 600, c.radius, {}};
        RandomSource random;
        Figure figure;
        RecordingSurface surface;
        RunAnimationTick(state, figure, random, surface);
        EXPECT_EQ(surface.Lines().size(), 190 + c.lines);
    }
}

// A seed whose growth draw (the first draw) gives a nonzero step for `width`.
std::int32_t StepOf(RandomSource random, std::int32_t width) {
    // The generator comes in by value, so asking for the step does not use up the caller's draw.
    return (NextRandom(random) % width) / 20;
}

// A zero step would not move the radius across the limit, so the seed is advanced until the step
// is nonzero. The starts are then chosen to land on 599, 600 and 601, and only 601 restarts at 0.
TEST(AnimationGrowth, RadiusEqualToHeightStandsOnlyPastItStartsAgain) {
    RandomSource random;
    SeedRandom(random, 0);
    while (StepOf(random, 800) == 0) NextRandom(random);
    const std::int32_t step = StepOf(random, 800);
    struct Case { std::int32_t start, after; };
    for (const Case c : {Case{600 - step, 600}, Case{601 - step, 0}, Case{599 - step, 599}}) {
        SCOPED_TRACE(c.start);
        AnimationState state{800, 600, c.start, {}};
        // A fresh copy per case makes GrowRadius draw the same number, hence the same step, each
        // time.
        RandomSource r = random;
        // The step is returned even when the radius restarts, so a caller can't take it as the
        // change in radius.
        EXPECT_EQ(GrowRadius(state, r), step);
        EXPECT_EQ(state.radius, c.after);
    }
}

// The top remainder is width - 1, so width 800 allows 799 / 20 = 39. At width 40000 the draw
// itself is the limit: 1638 needs a draw of at least 32760, which is rare enough to call for many
// rounds.
TEST(AnimationGrowth, StepIsTheDrawModuloWidthOverTwenty) {
    struct Case { std::int32_t width, maxStep; };
    for (const Case c : {Case{800, 39}, Case{1024, 51}, Case{19, 0}, Case{1, 0}, Case{40000, 1638}}) {
        SCOPED_TRACE(c.width);
        RandomSource random;
        SeedRandom(random, 77);
        std::int32_t largest = 0;
        for (int i = 0; i < 200000; ++i) {
            RandomSource peek = random;
            // The huge height keeps the restart out of play, and starting from 0 makes the new
            // radius equal the step.
            AnimationState state{c.width, 1 << 30, 0, {}};
            const std::int32_t expected = (NextRandom(peek) % c.width) / 20;
            const std::int32_t step = GrowRadius(state, random);
            ASSERT_EQ(step, expected);
            ASSERT_EQ(state.radius, step);
            largest = std::max(largest, step);
        }
        EXPECT_EQ(largest, c.maxStep);
    }
}

// At width 19 the remainder is at most 18, and 18 / 20 is 0 in integer division, so the radius
// can't grow.
TEST(AnimationGrowth, NarrowWindowNeverLeavesTheCentre) {
    AnimationState state;
    RandomSource random;
    Figure figure;
    StartAnimation(state, random, 19, 600, 946684800u);
    for (int tick = 0; tick < 500; ++tick) {
        RecordingSurface surface;
        RunAnimationTick(state, figure, random, surface);
        ASSERT_EQ(state.radius, 0);
        ASSERT_EQ(surface.Lines().size(), 190u + 45u);
    }
}

TEST(AnimationGrowth, WindowWithoutWidthTicksWithoutGrowing) {
    // The growth rule divides by the width; such a tick draws, makes its
    // draws as usual, and leaves the radius where it was.
    for (std::int32_t height : {0, 300}) {
        SCOPED_TRACE(height);
        AnimationState state;
        RandomSource random;
        Figure figure;
        StartAnimation(state, random, 0, height, 946684800u);
        RandomSource reference = random;
        RecordingSurface surface;
        RunAnimationTick(state, figure, random, surface);
        EXPECT_EQ(state.radius, 0);
        for (int i = 0; i < 7; ++i) NextRandom(reference);  // tick 1 redraws its colour
        // Equal states prove that the growth number was drawn although no division by the width
        // took place.
        EXPECT_EQ(random.state, reference.state);
        EXPECT_EQ(surface.Lines().size(), 190u + 45u);
    }
}

TEST(AnimationStart, RestartsRadiusAndSeeds) {
    AnimationState state{1, 2, 77, {}};
    RandomSource random;
    StartAnimation(state, random, 640, 480, 946684800u);
    EXPECT_EQ(state.width, 640);
    EXPECT_EQ(state.height, 480);
    EXPECT_EQ(state.radius, 0);
    // The same seed as the worked example: 10060 % 256 = 76 is the red of its first triple.
    EXPECT_EQ(NextRandom(random), 10060);
}

}  // namespace
