#pragma once
#include <cstddef>
#include <cstdint>

#include "animation/animation_tick.h"
#include "animation/pixel_line_surface.h"

// The black figure's pixels at one buffer size, listed once in row order,
// so that a pixel shell's tick writes again only those a coloured figure
// can have covered since they were last written. Nothing erases and the
// black figure depends on the size alone, so the others are black still:
// the buffer comes out exactly as when the whole figure is drawn.
// The memory is the shell's, made once per size; a tick allocates nothing.
struct BlackFigureList {
    std::uint32_t* words = nullptr;  // row starts (height + 1), then each row's columns
    std::int32_t width = -1, height = -1;  // the size listed; -1: none
    // What a coloured figure can have covered since the list was written.
    PixelBox covered;
};

// Words of memory the list of a width x height buffer takes.
std::size_t BlackFigureWords(std::int32_t width, std::int32_t height);

// Lists the black figure of a width x height buffer into `words`
// (BlackFigureWords of them). The next tick writes all of it, so nothing
// rests on the buffer starting black: the X11 module's copy of its window
// after a resize is not.
void ListBlackFigure(BlackFigureList& list, std::uint32_t* words, std::int32_t width,
                     std::int32_t height);

// The tick of RunAnimationTick on a pixel buffer, with the same pixels,
// draws, figure and state, but the black figure written only inside the
// box of the coloured figure drawn last. With a list of another size than
// the surface's or the state's, the whole black figure is drawn.
//
// This holds only while nothing but these ticks writes the buffer: a shell
// that writes pixels itself (a new buffer, a copy of its window) lists
// again. A copy of the whole picture (the Wayland client's other buffer,
// brought up to date from the changed boxes) is the same picture.
void RunAnimationTick(AnimationState& state, Figure& figure, RandomSource& random,
                      PixelLineSurface& surface, BlackFigureList& list);
