#pragma once
#include <cstdint>

#include "animation/figure.h"
#include "animation/random_source.h"

// Size fixed at window creation; radius of the next coloured figure.
struct AnimationState {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t radius = 0;
    PenPreference preference;  // fixed at creation, from the stored settings
};

constexpr unsigned AnimationTimerId = 0x7FFF;
constexpr unsigned kAnimationIntervalMs = 1000;
constexpr std::int32_t kBlackFigurePoints = 20;

// 10 points below radius 50, 30 above 150, 20 between.
constexpr std::int32_t ColouredPointCount(std::int32_t radius) {
    return radius < 50 ? 10 : (radius > 150 ? 30 : 20);
}

// Setup at window creation: fixes the size, restarts the radius, seeds.
void StartAnimation(AnimationState& state, RandomSource& random, std::int32_t width,
                    std::int32_t height, std::uint32_t seed);

// The growth step of a tick: one draw, step = (draw mod width) / 20, and back
// to 0 once the radius passes the height. Returns the step.
std::int32_t GrowRadius(AnimationState& state, RandomSource& random);

// One timer tick: the black figure of half the height, then the coloured
// figure of the current radius on top of it, then the growth. 4 or 7 draws.
// Pixel shells call the overload of animation/black_figure_list.h, which
// writes again only the black pixels a coloured figure can have covered.
template <class Surface>
void RunAnimationTick(AnimationState& state, Figure& figure, RandomSource& random,
                      Surface& surface) {
    figure.centreX = state.width / 2;
    figure.centreY = state.height / 2;
    DrawFigure(figure, kBlackPass, surface, figure.centreY, kBlackFigurePoints, random);
    DrawFigure(figure, kColourPass, surface, state.radius, ColouredPointCount(state.radius), random,
               state.preference);
    GrowRadius(state, random);
}
