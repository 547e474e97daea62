#include "animation/animation_tick.h"

void StartAnimation(AnimationState& state, RandomSource& random, std::int32_t width,
                    std::int32_t height, std::uint32_t seed) {
    SeedRandom(random, seed);
    state.radius = 0;
    state.width = width;
    state.height = height;
}

std::int32_t GrowRadius(AnimationState& state, RandomSource& random) {
    const std::int32_t draw = NextRandom(random);
    // A window without width has nothing to grow across; the draw is still
    // made so that a tick always consumes the same numbers.
    const std::int32_t step = state.width == 0 ? 0 : (draw % state.width) / 20;
    state.radius += step;
    if (state.radius > state.height) state.radius = 0;
    return step;
}
