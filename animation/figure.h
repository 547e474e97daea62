#pragma once
#include <cstdint>

#include "animation/random_source.h"

constexpr int kFigureCapacity = 30;

// One string-art figure: the pen of the last draw, the centre the driver
// writes, and the points of the last draw.
struct Figure {
    std::int32_t penRed = 0;
    std::int32_t penGreen = 0;
    std::int32_t penBlue = 0;
    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
    std::int32_t pointX[kFigureCapacity] = {};
    std::int32_t pointY[kFigureCapacity] = {};
};

enum FigurePass : int { kBlackPass = 0, kColourPass = 1 };

// The colour the user asked for in the settings: when present, the
// coloured pen is drawn halfway from the random colour towards it.
struct PenPreference {
    bool present = false;
    std::int32_t red = 0, green = 0, blue = 0;  // 0..255
};

// Each component taken modulo 256.
PenPreference MakePenPreference(bool present, std::uint32_t red, std::uint32_t green,
                                std::uint32_t blue);

// Components below this are drawn again, once.
constexpr std::int32_t kDullComponent = 40;

// 0x00BBGGRR, each component taken modulo 256.
constexpr std::uint32_t PenColour(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return (static_cast<std::uint32_t>(red) & 0xFFu) |
           ((static_cast<std::uint32_t>(green) & 0xFFu) << 8) |
           ((static_cast<std::uint32_t>(blue) & 0xFFu) << 16);
}

// Sets penRed/penGreen/penBlue: random for the colour pass (three draws, or
// six when a component is dull), then mixed with a present preference;
// black for any other pass value.
void ChooseFigurePen(Figure& figure, int pass, RandomSource& random,
                     const PenPreference& preference = {});

// Fills the first `count` point slots for a circle of `radius` around the
// figure's centre. `count` is clamped to 0..kFigureCapacity.
void ComputeFigurePoints(Figure& figure, std::int32_t radius, std::int32_t count);

// Draws the figure through a line surface, which offers:
//   Pen  CreatePen(std::uint32_t colour);   solid, one pixel wide
//   Pen  SelectPen(Pen pen);                returns the pen selected before
//   void MoveTo(std::int32_t x, std::int32_t y);
//   void LineTo(std::int32_t x, std::int32_t y);  end pixel not drawn
//   void DeletePen(Pen pen);
// GDI is the product's surface; tests use a recorder. A template, so the
// 625 lines of a tick cost no virtual calls.
template <class Surface>
void DrawFigure(Figure& figure, int pass, Surface& surface, std::int32_t radius,
                std::int32_t count, RandomSource& random, const PenPreference& preference = {}) {
    ChooseFigurePen(figure, pass, random, preference);
    const auto pen = surface.CreatePen(PenColour(figure.penRed, figure.penGreen, figure.penBlue));
    const auto previous = surface.SelectPen(pen);

    ComputeFigurePoints(figure, radius, count);
    const std::int32_t n = count < kFigureCapacity ? count : kFigureCapacity;
    // Every pair once, from the later point to the earlier: LineTo leaves out
    // its end pixel, so the direction decides the exact pixels.
    for (std::int32_t i = 1; i < n; ++i) {
        for (std::int32_t j = 0; j < i; ++j) {
            surface.MoveTo(figure.pointX[i], figure.pointY[i]);
            surface.LineTo(figure.pointX[j], figure.pointY[j]);
        }
    }

    surface.SelectPen(previous);
    surface.DeletePen(pen);
}
