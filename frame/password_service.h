#pragma once
#include <windows.h>

#include <cstdint>

// The 9x family's screen-saver password: the system's verifier and the
// screen-saver-running flag. Each does nothing outside that family.
void LoadPasswordService();
void UnloadPasswordService();
void SetSaverRunning(bool running);

// The gate of a close request; nonzero when the close may go ahead.
std::int32_t ApproveClose(HWND window);

// The system's password-change dialog for the screen saver.
void ChangeSaverPassword(HWND owner);
