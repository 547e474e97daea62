#include "frame/run_modes.h"

#include "frame/command_line.h"
#include "frame/password_service.h"
#include "frame/saver_state.h"
#include "frame/saver_window.h"
#include "settings/settings_dialog.h"

SaverState saverState;

namespace {

HWND WindowFromNumber(std::uint32_t number) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(number));
}

bool IsUsableWindow(HWND window) { return window != nullptr && IsWindow(window); }

const char* StepCharacter(const char* p) { return CharNextA(p); }

std::int32_t RunChosenMode(const char* tail) {
    const ModeChoice choice = ChooseRunMode(tail, saverState.win9xFamily);
    switch (choice.mode) {
    case RunMode::Settings: return ShowSettingsDialog(nullptr);
    case RunMode::SettingsOwned: {
        HWND owner = choice.argument ? WindowFromNumber(ParseDecimalHandle(choice.argument)) : nullptr;
        if (!IsUsableWindow(owner)) owner = GetForegroundWindow();
        return ShowSettingsDialog(owner);
    }
    case RunMode::FullScreen: return RunSaverWindow(nullptr);
    case RunMode::Preview: return StartPreview(choice.argument);
    case RunMode::PasswordChange: return StartPasswordChange(choice.argument);
    case RunMode::Invalid: break;
    }
    return kModeCannotRun;
}

// The fault guard. GCC has no __try/__except, so the guard is the process's
// unhandled-exception filter plus a jump back into the dispatcher: a fault
// nobody handles asks the system's UnhandledExceptionFilter, and where that
// lets the handler run, the dispatcher lowers the screen-saver-running flag
// and the mode ends with -1.
struct FaultGuard {
    void* jump[5];
    LPTOP_LEVEL_EXCEPTION_FILTER outerFilter;
#if defined(__i386__)
    void* exceptionChain;  // fs:[0], to be put back after the jump
#endif
};
FaultGuard faultGuard;

#if defined(__i386__)
void* ReadExceptionChain() {
    void* chain;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(chain));
    return chain;
}
void WriteExceptionChain(void* chain) { __asm__ volatile("movl %0, %%fs:0" : : "r"(chain) : "memory"); }
#endif

LONG WINAPI GuardFilter(EXCEPTION_POINTERS* fault) {
    // The system's filter would ask this one again; step aside while it
    // decides.
    SetUnhandledExceptionFilter(nullptr);
    const LONG verdict = UnhandledExceptionFilter(fault);
    if (verdict != EXCEPTION_EXECUTE_HANDLER) {
        SetUnhandledExceptionFilter(GuardFilter);
        return verdict;
    }
    __builtin_longjmp(faultGuard.jump, 1);
}

std::int32_t RunUnderFaultGuard(const char* tail) {
#if defined(__i386__)
    faultGuard.exceptionChain = ReadExceptionChain();
#endif
    if (__builtin_setjmp(faultGuard.jump) != 0) {
#if defined(__i386__)
        // The handler frames of the abandoned dispatch lie on the stack we
        // jumped off; the chain must not point into it.
        WriteExceptionChain(faultGuard.exceptionChain);
#endif
        SetUnhandledExceptionFilter(faultGuard.outerFilter);
        SetSaverRunning(false);
        return kModeCannotRun;
    }
    faultGuard.outerFilter = SetUnhandledExceptionFilter(GuardFilter);
    const std::int32_t result = RunChosenMode(tail);
    SetUnhandledExceptionFilter(faultGuard.outerFilter);
    return result;
}

}  // namespace

std::int32_t DispatchRunMode(HINSTANCE instance, const char* commandTail) {
    saverState.instance = instance;
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    static_assert(sizeof version == 148, "the 9x family knows only this size");
    saverState.win9xFamily =
        GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    return RunUnderFaultGuard(commandTail);
}

std::int32_t StartPreview(const char* text) {
    const HWND parent = WindowFromNumber(ParseDecimalHandle(text));
    if (!IsUsableWindow(parent)) return kModeCannotRun;
    return RunSaverWindow(parent);
}

std::int32_t ShowSettingsDialog(HWND owner) {
    RegisterSettingsControls();
    return static_cast<std::int32_t>(DialogBoxParamA(saverState.instance,
                                                     MAKEINTRESOURCEA(IDD_SETTINGS), owner,
                                                     SettingsDialogProc, 0));
}

std::int32_t StartPasswordChange(const char* text) {
    HWND owner = WindowFromNumber(ParseDecimalHandle(text));
    if (!IsUsableWindow(owner)) owner = GetForegroundWindow();
    ChangeSaverPassword(owner);
    return 0;
}

void EntryFromCommandLine() {
    const char* tail = CommandTail(GetCommandLineA(), StepCharacter);
    ExitProcess(static_cast<UINT>(DispatchRunMode(GetModuleHandleA(nullptr), tail)));
}
