// Stand-in for the 9x family's PASSWORD.CPL. Its orders, under
// HKCU\Software\TolvenraTest:
//   Answer         what VerifyScreenSavePwd gives back
//   Fault          nonzero: raise an access violation inside the call
//   CloseOnAnswer  nonzero: post WM_CLOSE to the window before answering,
//                  as a user hammering the keyboard through the prompt would
// Each call records Calls (the count so far), Window, Running (the
// screen-saver-running flag at that moment, 2 if it could not be read) and
// Tick.
#include <windows.h>

#include "standin_registry.h"

namespace {

constexpr UINT kGetScreenSaverRunning = 0x72;  // SPI_GETSCREENSAVERRUNNING

// Read through a volatile so that the compiler cannot see the null and
// replace the store with a trap: the fault must be a real access violation.
volatile UINT_PTR faultAddress = 0;

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND window) {
    const DWORD tick = GetTickCount();
    BOOL running = FALSE;
    if (!SystemParametersInfoA(kGetScreenSaverRunning, 0, &running, 0)) running = 2;

    const HKEY key = standin::OpenKey();
    if (key == nullptr) return FALSE;
    standin::WriteDword(key, "Calls", standin::ReadDword(key, "Calls") + 1);
    standin::WriteDword(key, "Window", standin::HandleNumber(window));
    standin::WriteDword(key, "Running", static_cast<DWORD>(running));
    standin::WriteDword(key, "Tick", tick);
    const DWORD answer = standin::ReadDword(key, "Answer");
    const bool fault = standin::ReadDword(key, "Fault") != 0;
    const bool closeAgain = standin::ReadDword(key, "CloseOnAnswer") != 0;
    RegCloseKey(key);

    if (fault) *reinterpret_cast<volatile int*>(faultAddress) = 1;
    if (closeAgain) PostMessageA(window, WM_CLOSE, 0, 0);
    return static_cast<BOOL>(answer);
}
