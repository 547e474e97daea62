#pragma once
// The built saver as a process the tests start, watch and, if it outlives
// the test, end.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

constexpr DWORD kExitCannotRun = 0xFFFFFFFF;  // -1
constexpr const char* kSaverClass = "WindowsScreenSaverClass";
constexpr const char* kFullScreenTitle = "Screen Saver";
constexpr const char* kPreviewTitle = "Preview";

// A path from the environment, set by CMake in the Windows form.
std::string PathFromEnvironment(const char* name);
std::string SaverPath();

// Sleeps while answering the messages of the test's own windows: the
// saver's cross-process sends to them (a preview's parent, say) wait on it.
void PumpFor(DWORD milliseconds);
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMilliseconds);

struct CreatedWindow {
    HWND window;
    std::string className;  // empty when the window was gone before it was looked at
};

// Every window that a process creates, as the system reports it (Wine
// reports creation, not showing).
class WindowWatch {
public:
    WindowWatch() = default;
    ~WindowWatch();
    void Start(DWORD processId);
    std::vector<CreatedWindow> created() const;

private:
    static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD);
    HWINEVENTHOOK hook_ = nullptr;
};

class SaverProcess {
public:
    // Starts "program" arguments; program defaults to the built saver.
    explicit SaverProcess(const std::string& arguments, std::string program = SaverPath());
    ~SaverProcess();  // ends the process if it is still alive
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    bool started() const { return info_.hProcess != nullptr; }
    DWORD id() const { return info_.dwProcessId; }
    bool Running() const;
    bool WaitForExit(DWORD timeoutMilliseconds);
    // The full 32-bit exit code; STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    // The windows it created since its start; reports come in through the
    // test's message loop.
    std::vector<CreatedWindow> CreatedWindows() const { return watch_.created(); }

    // A top-level saver window of this process with that title, or null.
    HWND TopLevelWindow(const char* title) const;
    HWND WaitForTopLevelWindow(const char* title, DWORD timeoutMilliseconds) const;
    // A child saver window of the parent, owned by this process, or null.
    HWND ChildWindow(HWND parent, const char* title) const;

private:
    PROCESS_INFORMATION info_ = {};
    WindowWatch watch_;
};

// Every top-level window of the saver class with that title, of any process.
std::vector<HWND> AllTopLevelSaverWindows(const char* title);

// The screen-saver-running flag as a newly started process reads it: Wine
// hands each process the flag once and keeps its copy.
int ScreenSaverRunningFlag();

}  // namespace e2e
