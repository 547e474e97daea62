/*
 * Pins the exact numbers drawn from an unseeded source and from two seeds, then range-checks a
 * long run; the sequence position lives in the RandomSource, so each test's own objects keep it
 * independent of the others.
 */
#include "animation/random_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::int32_t> Draw(RandomSource& source, int n) {
    std::vector<std::int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(NextRandom(source));
    return out;
}

TEST(RandomSource, KnownOutputs) {
    RandomSource fresh;  // process start: state 1
    EXPECT_EQ(Draw(fresh, 5), (std::vector<std::int32_t>{41, 18467, 6334, 26500, 19169}));

    RandomSource zero;
    SeedRandom(zero, 0);
    EXPECT_EQ(Draw(zero, 5), (std::vector<std::int32_t>{38, 7719, 21238, 2437, 8855}));

    RandomSource y2k;
    SeedRandom(y2k, 946684800u);
    EXPECT_EQ(Draw(y2k, 7),
              (std::vector<std::int32_t>{10060, 28522, 25354, 17839, 16614, 4798, 3055}));
}

TEST(RandomSource, StaysWithinFifteenBitsAcrossTheWrap) {
    RandomSource source;
    SeedRandom(source, 0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        const std::int32_t value = NextRandom(source);
        // ASSERT leaves the test at the first bad value, so a broken generator reports one
        // failure, not thousands.
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

}  // namespace
