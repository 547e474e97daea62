#pragma once
#include <windows.h>

#include <cstdint>

// Full screen with a null parent, else the preview inside `parent`. Returns
// the quit code (0), 0 when a full-screen saver already runs, -1 when no
// window could be made.
std::int32_t RunSaverWindow(HWND parent);

// First stage of the saver window's chain.
LRESULT CALLBACK FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr const char* kSaverClassName = "WindowsScreenSaverClass";
constexpr const char* kFullScreenTitle = "Screen Saver";
constexpr const char* kPreviewTitle = "Preview";
