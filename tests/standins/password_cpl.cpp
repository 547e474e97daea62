// Stand-in for the 9x family's PASSWORD.CPL. Its orders, under
// HKCU\Software\TolvenraTest:
//   Answer         what VerifyScreenSavePwd gives back
//   Fault          nonzero: raise an access violation inside the call
//   CloseOnAnswer  nonzero: post WM_CLOSE to the window before answering,
//                  as a user hammering the keyboard through the prompt would
//   HoldUntilReleased  nonzero: keep the prompt open until Release is
//                  nonzero (a minute at most), dispatching the thread's
//                  messages as a dialog's modal loop would
// Each call records Calls (the count so far), Window, Running (the
// screen-saver-running flag at that moment, 2 if it could not be read) and
// Tick; a held prompt also records Pumped (the messages it dispatched).
#include <windows.h>

#include "standin_registry.h"

namespace {

constexpr UINT kGetScreenSaverRunning = 0x72;  // SPI_GETSCREENSAVERRUNNING

// Read through a volatile so that the compiler cannot see the null and
// replace the store with a trap: the fault must be a real access violation.
volatile UINT_PTR faultAddress = 0;

// A modal loop that does not end early: a quit message is put back for
// the loop it belongs to, after the hold.
class HeldPrompt {
public:
    // Returns the messages it dispatched.
    DWORD Hold(HKEY orders) {
        const DWORD start = GetTickCount();
        for (;;) {
            Dispatch();
            if (standin::ReadDword(orders, "Release") != 0 || GetTickCount() - start >= 60000) {
                Dispatch();  // what was posted before the release was seen
                break;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        if (quit_) PostQuitMessage(static_cast<int>(quitCode_));
        return pumped_;
    }

private:
    void Dispatch() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit_ = true;
                quitCode_ = message.wParam;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            ++pumped_;
        }
    }

    DWORD pumped_ = 0;
    bool quit_ = false;
    WPARAM quitCode_ = 0;
};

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
    if (standin::ReadDword(key, "HoldUntilReleased") != 0)
        standin::WriteDword(key, "Pumped", HeldPrompt().Hold(key));
    RegCloseKey(key);

    if (fault) *reinterpret_cast<volatile int*>(faultAddress) = 1;
    if (closeAgain) PostMessageA(window, WM_CLOSE, 0, 0);
    return static_cast<BOOL>(answer);
}
