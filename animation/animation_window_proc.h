#pragma once
#include <windows.h>

#include "animation/animation_tick.h"
#include "animation/figure.h"
#include "animation/random_source.h"

// The animation's process-wide records.
extern AnimationState animationState;
extern RandomSource randomSource;
extern Figure figureTable[1];

// Middle stage of the saver window's chain: sets the animation up on
// WM_CREATE, draws on every WM_TIMER, stops on WM_DESTROY; everything is
// passed on to DefaultSaverHandling except WM_DESTROY.
LRESULT CALLBACK AnimationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
