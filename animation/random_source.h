#pragma once
#include <cstdint>

// The animation's linear congruential generator (the classic C run-time one:
// multiplier 214013, increment 2531011, 15 bits out).
struct RandomSource {
    std::uint32_t state = 1;
};

void SeedRandom(RandomSource& source, std::uint32_t seed);

// 0..32767: bits 16..30 of the advanced state.
std::int32_t NextRandom(RandomSource& source);
