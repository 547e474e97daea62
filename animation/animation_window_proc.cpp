#include "animation/animation_window_proc.h"

#include <ctime>

#include "animation/gdi_line_surface.h"
#include "frame/default_saver_handling.h"
#include "settings/color_settings_store.h"

AnimationState animationState;
RandomSource randomSource;
Figure figureTable[1];

static_assert(AnimationTimerId == 32767, "timer id is part of the window's contract");

namespace {

// WM_CREATE: colours from the store, a clock seed, the size, the timer. A
// colour that was stored is the user's preference for the coloured pens.
void OnCreate(HWND window) {
    bool stored = LoadColorSetting(kRedValueName, &colorSettings.red);
    stored |= LoadColorSetting(kGreenValueName, &colorSettings.green);
    stored |= LoadColorSetting(kBlueValueName, &colorSettings.blue);

    RECT client = {};
    const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
    GetClientRect(window, &client);
    StartAnimation(animationState, randomSource, client.right - client.left,
                   client.bottom - client.top, seed);
    animationState.preference =
        MakePenPreference(stored, colorSettings.red, colorSettings.green, colorSettings.blue);
    SetTimer(window, AnimationTimerId, kAnimationIntervalMs, nullptr);
}

#if defined(TOLVENRA_FAULT_TEST_BUILD)
// Test builds only: a tick that faults on request, to show the fault guard.
void FaultIfAsked() {
    char flag[2];
    static volatile int* volatile nowhere = nullptr;
    if (GetEnvironmentVariableA("TOLVENRA_FAULT_IN_TICK", flag, sizeof flag) != 0) *nowhere = 1;
}
#else
void FaultIfAsked() {}
#endif

// WM_TIMER, whatever its id: one tick on the window's device context. The
// tick's draws and growth happen even when no context could be had.
void OnTimer(HWND window) {
    FaultIfAsked();
    const HDC dc = GetDC(window);
    GdiLineSurface surface(dc);
    RunAnimationTick(animationState, figureTable[0], randomSource, surface);
    ReleaseDC(window, dc);
}

// WM_DESTROY: stop the ticks and end the message loop.
void OnDestroy(HWND window) {
    KillTimer(window, AnimationTimerId);
    PostQuitMessage(0);
}

}  // namespace

LRESULT CALLBACK AnimationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: OnCreate(window); break;
    case WM_TIMER: OnTimer(window); break;
    case WM_DESTROY: OnDestroy(window); return 0;
    default: break;
    }
    return DefaultSaverHandling(window, message, wParam, lParam);
}
