/*
 * Advances a caller-owned state, so equal seeds replay equal sequences.
 */
#include "animation/random_source.h"

void SeedRandom(RandomSource& source, std::uint32_t seed) { source.state = seed; }

std::int32_t NextRandom(RandomSource& source) {
    source.state = source.state * 214013u + 2531011u;  // wraps modulo 2^32
    // State 1 becomes 2745024, which yields 41.
    return static_cast<std::int32_t>((source.state >> 16) & 0x7FFFu);
}
