/*
 * Starts a program, by default the saver, and lets the tests find its windows, wait for it and
 * read its exit code. Waiting runs through WaitUntil and PumpFor, which keep dispatching messages
 * on the calling thread; the reports of new windows arrive there too. Each WindowWatch files its
 * reports in the shared list creations under its hook handle. SaverProcess creates the process
 * suspended, starts the watch and only then resumes it, and its destructor ends a process that
 * still runs.
 */
#include "saver_process.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "e2e_main.h"

namespace e2e {

namespace {

struct CreationRecord {
    HWINEVENTHOOK hook;
    CreatedWindow created;
};
// Shared by all watches because the hook callback receives no user pointer; the hook handle tells
// the entries apart. There is no lock, so watches must be started and messages pumped on one
// thread, where the callbacks then run.
std::vector<CreationRecord> creations;

bool IsSaverWindow(HWND window, const char* title) {
    char name[64] = {}, text[64] = {};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, text, sizeof text);
    return std::strcmp(name, kSaverClass) == 0 && std::strcmp(text, title) == 0;
}

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

struct WindowSearch {
    const char* title;
    DWORD process;  // 0: any
    std::vector<HWND> found;
};

BOOL CALLBACK CollectSaverWindow(HWND window, LPARAM search) {
    auto& s = *reinterpret_cast<WindowSearch*>(search);
    if (IsSaverWindow(window, s.title) && (s.process == 0 || ProcessOf(window) == s.process))
        s.found.push_back(window);
    return TRUE;
}

}  // namespace

std::string PathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    std::string path = value != nullptr ? value : "";
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string SaverPath() { return PathFromEnvironment("TOLVENRA_SCR"); }

void PumpFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        const DWORD passed = GetTickCount() - start;
        if (passed >= milliseconds) return;
        // Wakes for new messages or when the rest of the time is over; with 4 of 10 ms passed it
        // waits at most 6.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - passed, QS_ALLINPUT);
    }
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMilliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        // One last look, because the condition may have come true after the check above.
        if (GetTickCount() - start >= timeoutMilliseconds) return condition();
        PumpFor(10);
    }
}

WindowWatch::~WindowWatch() {
    if (hook_ == nullptr) return;
    UnhookWinEvent(hook_);
    for (auto it = creations.begin(); it != creations.end();)
        it = it->hook == hook_ ? creations.erase(it) : it + 1;
}

void WindowWatch::Start(DWORD processId) {
    // Out of context, the events are queued and reach OnEvent only when this thread pumps
    // messages, so created() lags until then.
    hook_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, OnEvent, processId,
                            0, WINEVENT_OUTOFCONTEXT);
}

void CALLBACK WindowWatch::OnEvent(HWINEVENTHOOK hook, DWORD, HWND window, LONG object, LONG child,
                                   DWORD, DWORD) {
    // Creation is reported for other objects too, such as carets; only windows themselves count.
    if (object != OBJID_WINDOW || child != CHILDID_SELF) return;
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    creations.push_back({hook, {window, name}});
}

std::vector<CreatedWindow> WindowWatch::created() const {
    std::vector<CreatedWindow> windows;
    for (const CreationRecord& r : creations)
        if (r.hook == hook_) windows.push_back(r.created);
    return windows;
}

SaverProcess::SaverProcess(const std::string& arguments, std::string program) {
    std::string commandLine = "\"" + program + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Suspended until the window watch is in place, so that no window escapes it.
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &info_)) {
        // Zeroed handles make started() false, which guards the later uses of them.
        info_ = {};
        return;
    }
    watch_.Start(info_.dwProcessId);
    ResumeThread(info_.hThread);
}

SaverProcess::~SaverProcess() {
    if (!started()) return;
    if (Running()) {
        // Termination is asynchronous, so the wait gives the process time to be gone before the
        // next test.
        TerminateProcess(info_.hProcess, 0xDEAD);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool SaverProcess::Running() const {
    // A zero timeout only polls. The handle is asked rather than the exit code, since a process
    // may end with 259, the value of STILL_ACTIVE.
    return started() && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

bool SaverProcess::WaitForExit(DWORD timeoutMilliseconds) {
    return WaitUntil([this] { return started() && !Running(); }, timeoutMilliseconds);
}

DWORD SaverProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (started()) GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

HWND SaverProcess::TopLevelWindow(const char* title) const {
    WindowSearch search{title, info_.dwProcessId, {}};
    EnumWindows(CollectSaverWindow, reinterpret_cast<LPARAM>(&search));
    return search.found.empty() ? nullptr : search.found.front();
}

HWND SaverProcess::WaitForTopLevelWindow(const char* title, DWORD timeoutMilliseconds) const {
    HWND window = nullptr;
    WaitUntil([&] { return (window = TopLevelWindow(title)) != nullptr || !Running(); },
              timeoutMilliseconds);
    return window;
}

HWND SaverProcess::ChildWindow(HWND parent, const char* title) const {
    // Each search resumes after the last match, so a window of another saver process with the same
    // title is passed over.
    for (HWND child = FindWindowExA(parent, nullptr, kSaverClass, title); child != nullptr;
         child = FindWindowExA(parent, child, kSaverClass, title))
        if (ProcessOf(child) == info_.dwProcessId) return child;
    return nullptr;
}

std::vector<HWND> AllTopLevelSaverWindows(const char* title) {
    WindowSearch search{title, 0, {}};
    EnumWindows(CollectSaverWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int ScreenSaverRunningFlag() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The test program starts itself, and the new process hands the flag back as its exit code; -1
    // means no answer within ten seconds.
    SaverProcess reader(kReportFlagArgument, self);
    if (!reader.WaitForExit(10000)) return -1;
    return static_cast<int>(reader.ExitCode());
}

}  // namespace e2e
