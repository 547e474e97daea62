#pragma once
#include <windows.h>

#include "resources/resource.h"

// The author's page, opened by the dialog's home-page button.
extern const char HomePageAddress[];

// Registers the up-down class before the dialog's template needs it.
void RegisterSettingsControls();

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
