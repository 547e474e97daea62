/*
 * Connects a run on the 9x family to the system's password verifier. Loading fetches the verifier
 * when the user's settings ask for a password, and unloading lets it go;
 * saverState.passwordVerifier then tells the message loop whether a password guards the run.
 * ApproveClose hands the state to the close gate with an adapter for clock, queue and cursor. The
 * platform family must be recorded first, because loading, unloading and the running flag do
 * nothing without it.
 */
#include "frame/password_service.h"

#include "frame/close_gate.h"
#include "frame/saver_state.h"
#include "frame/system_library.h"

namespace {

constexpr UINT kSetScreenSaverRunning = 97;  // SPI_SETSCREENSAVERRUNNING
static_assert(kSetScreenSaverRunning == SPI_SETSCREENSAVERRUNNING, "");
static_assert(msg::App == WM_APP, "");

bool PasswordProtectionOn() {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key) != ERROR_SUCCESS) return false;
    // Shorter data fills only its own bytes; the rest stay 0.
    BYTE value[4] = {0, 0, 0, 0};
    DWORD size = sizeof value;
    // Data longer than four bytes makes the query fail, which counts as no protection, like a
    // missing value.
    const bool read =
        RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, nullptr, value, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!read) return false;
    for (DWORD i = size; i < sizeof value; ++i) value[i] = 0;
    // The bytes are tested together, so a nonzero number in any position counts: 256 is stored as
    // 0, 1, 0, 0 and turns protection on.
    return (value[0] | value[1] | value[2] | value[3]) != 0;
}

class WindowCloseGate final : public CloseGatePlatform {
public:
    explicit WindowCloseGate(HWND window) : window_(window) {}
    std::uint32_t Now() override { return GetTickCount(); }
    void DropPendingTimerMessage() override {
        MSG dropped;
        PeekMessageA(&dropped, window_, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD);
    }
    std::int32_t AskPassword() override {
        // The send returns once the window procedure has handled the request, so its result is the
        // prompt's answer.
        return static_cast<std::int32_t>(SendMessageA(window_, WM_APP, 0, 0));
    }
    void HideCursor() override { SetCursor(nullptr); }

private:
    HWND window_;
};

}  // namespace

void SetSaverRunning(bool running) {
    if (!saverState.win9xFamily) return;
    UINT previous = 0;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &previous, 0);
}

void LoadPasswordService() {
    if (!saverState.win9xFamily) return;
    // A repeated load gives back the earlier library first, which keeps loads and frees paired.
    if (saverState.passwordLibrary != nullptr) UnloadPasswordService();
    if (!PasswordProtectionOn()) return;

    saverState.passwordLibrary = LoadSystemLibrary("PASSWORD.CPL");
    if (saverState.passwordLibrary == nullptr) return;
    saverState.passwordVerifier =
        SystemEntry<VerifyScreenSavePwdEntry>(saverState.passwordLibrary, "VerifyScreenSavePwd");
    if (saverState.passwordVerifier != nullptr) {
        SetSaverRunning(true);
    } else {
        // The verifier is null here, so this frees the library and leaves the running flag alone.
        UnloadPasswordService();
    }
}

void UnloadPasswordService() {
    if (!saverState.win9xFamily || saverState.passwordLibrary == nullptr) return;
    FreeLibrary(saverState.passwordLibrary);
    saverState.passwordLibrary = nullptr;
    // The flag was raised only if the verifier was found, so it is lowered under the same
    // condition.
    if (saverState.passwordVerifier != nullptr) {
        saverState.passwordVerifier = nullptr;
        SetSaverRunning(false);
    }
}

std::int32_t ApproveClose(HWND window) {
    WindowCloseGate platform(window);
    return ApproveCloseThrough({saverState.closeApproved, saverState.passwordPromptActive,
                                saverState.lastPromptTick, saverState.passwordVerifier != nullptr},
                               platform);
}

void ChangeSaverPassword(HWND owner) {
    using ChangeEntry = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
    const HMODULE module = LoadSystemLibrary("MPR.DLL");
    if (module == nullptr) return;
    const auto change = SystemEntry<ChangeEntry>(module, "PwdChangePasswordA");
    if (change != nullptr) change("SCRSAVE", owner, 0, 0);
    FreeLibrary(module);
}
