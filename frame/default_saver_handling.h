#pragma once
#include <windows.h>

// Last stage of the saver window's chain before DefWindowProcA: the rules
// that end a run on input, activation loss and power events.
LRESULT CALLBACK DefaultSaverHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
