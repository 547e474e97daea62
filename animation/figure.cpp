#include "animation/figure.h"

#include <cmath>

namespace {

// Not 2*pi: the figure's own constant, 1.07e-7 short of a full turn. It
// decides exact pixels (the 800x600 black figure's lowest point is y 599).
constexpr double kFullTurn = 6.2831852;

// The i686 build keeps doubles in 80-bit x87 registers; a store through a
// volatile rounds to double precision, so every build gives the same pixels.
inline double RoundedToDouble(double value) {
    volatile double stored = value;
    return stored;
}

void DrawColour(Figure& figure, RandomSource& random) {
    figure.penRed = NextRandom(random) % 256;
    figure.penGreen = NextRandom(random) % 256;
    figure.penBlue = NextRandom(random) % 256;
}

}  // namespace

PenPreference MakePenPreference(bool present, std::uint32_t red, std::uint32_t green,
                                std::uint32_t blue) {
    return {present, static_cast<std::int32_t>(red % 256), static_cast<std::int32_t>(green % 256),
            static_cast<std::int32_t>(blue % 256)};
}

void ChooseFigurePen(Figure& figure, int pass, RandomSource& random,
                     const PenPreference& preference) {
    if (pass != kColourPass) {
        figure.penRed = figure.penGreen = figure.penBlue = 0;
        return;
    }
    DrawColour(figure, random);
    if (figure.penRed < kDullComponent || figure.penGreen < kDullComponent ||
        figure.penBlue < kDullComponent) {
        DrawColour(figure, random);  // the second triple stands, dull or not
    }
    // After the draws, so the random sequence (and the radii) stay the same.
    if (preference.present) {
        figure.penRed = (figure.penRed + preference.red) / 2;
        figure.penGreen = (figure.penGreen + preference.green) / 2;
        figure.penBlue = (figure.penBlue + preference.blue) / 2;
    }
}

void ComputeFigurePoints(Figure& figure, std::int32_t radius, std::int32_t count) {
    if (count > kFigureCapacity) count = kFigureCapacity;
    const double r = radius;
    const double cx = figure.centreX;
    const double cy = figure.centreY;
    for (std::int32_t i = 0; i < count; ++i) {
        const double angle = RoundedToDouble(RoundedToDouble(i * kFullTurn) / count);
        const double c = RoundedToDouble(std::cos(angle));
        const double s = RoundedToDouble(std::sin(angle));
        // Truncation toward zero: -199.99... becomes -199.
        figure.pointX[i] = static_cast<std::int32_t>(RoundedToDouble(RoundedToDouble(c * r) + cx));
        figure.pointY[i] = static_cast<std::int32_t>(RoundedToDouble(RoundedToDouble(s * r) + cy));
    }
}
