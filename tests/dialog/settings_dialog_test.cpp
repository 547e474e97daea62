// The settings dialog of the built Tolvenra.scr, started as Windows starts
// it and worked like a user would: keys to the focused field, clicks where the
// controls stand on the screen. What counts is what the user sees, the exit
// code and the registry. The driver runs in the session TOLVENRA_SESSION
// names, and expects that session's dialog.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "registry_fixture.h"
#include "resources/resource.h"

namespace {

constexpr const char* kKey = "Software\\Brintolle\\Tolvenra";
constexpr DWORD kWaitMs = 10000;

// The Japanese dialog's texts as the ANSI functions give them on code page 932.
constexpr char kCaption[] = "\x90\xdd\x92\xe8";            // 設定
constexpr char kCancelText[] = "\xb7\xac\xdd\xbe\xd9";     // ｷｬﾝｾﾙ
constexpr char kHomePageText[] =                           // 作者ホームページへ
    "\x8d\xec\x8e\xd2\x83\x7a\x81\x5b\x83\x80\x83\x79\x81\x5b\x83\x57\x82\xd6";

// Each dialog's caption and its controls' texts, in the template's order
// (the up-downs' are no one's to read).
struct DialogTexts {
    const char* name;  // for pictures and messages
    const wchar_t* caption;
    const wchar_t* controls[13];
    // The caption, Cancel and home page as the ANSI driver reads them.
    const char* ansiCaption;
    const char* ansiCancel;
    const char* ansiHomePage;
};
const DialogTexts kJapaneseTexts = {
    "ja",
    L"設定",
    {L"もっとも出現して欲しい色が作れます", L"赤", L"0", nullptr, L"緑", L"0", nullptr, L"青", L"0",
     nullptr, L"OK", L"ｷｬﾝｾﾙ", L"作者ホームページへ"},
    kCaption, kCancelText, kHomePageText};
const DialogTexts kEnglishTexts = {
    "en",
    L"Settings",
    {L"Make the colour you most want to see", L"Red", L"0", nullptr, L"Green", L"0", nullptr,
     L"Blue", L"0", nullptr, L"OK", L"Cancel", L"Author's home page"},
    "Settings", "Cancel", "Author's home page"};

// The session Wine runs the driver in, and so the saver: its glibc locale
// (LANG), the UI language and ANSI code page Wine must make of it, and the
// dialog the resource loader must pick for it.
struct Session {
    const char* locale;
    WORD uiLanguage;
    UINT codePage;
    const DialogTexts* dialog;
};
const Session kSessions[] = {
    {"ja_JP.UTF-8", 0x0411, 932, &kJapaneseTexts},
    {"en_US.UTF-8", 0x0409, 1252, &kEnglishTexts},
    {"de_DE.UTF-8", 0x0407, 1252, &kEnglishTexts},
    {"fr_FR.UTF-8", 0x040C, 1252, &kEnglishTexts},
};

constexpr int kFields[3] = {IDC_EDIT_RED, IDC_EDIT_GREEN, IDC_EDIT_BLUE};
constexpr int kSpins[3] = {IDC_SPIN_RED, IDC_SPIN_GREEN, IDC_SPIN_BLUE};

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The session the test run says the driver is in (TOLVENRA_SESSION), or null.
const Session* ThisSession() {
    for (const Session& session : kSessions)
        if (Env("TOLVENRA_SESSION") == session.locale) return &session;
    return nullptr;
}
const DialogTexts& ExpectedDialog() { return *ThisSession()->dialog; }

// Our own windows are owners of the dialog in some tests: the dialog's
// process sends them messages, so every wait keeps them answered.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

template <class Done> bool WaitFor(Done done, DWORD bound = kWaitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        Pump();
        if (done()) return true;
        if (GetTickCount() - start >= bound) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

std::string Text(HWND window) {
    char buffer[256] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, kWaitMs, &length))
        return "<no answer>";
    return std::string(buffer, length);
}

// The text as the window holds it, in UTF-16.
std::wstring TextW(HWND window) {
    wchar_t buffer[256] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, kWaitMs, &length))
        return L"<no answer>";
    return std::wstring(buffer, length);
}

void SetText(HWND window, const char* text) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        kWaitMs, &ignored);
}

void Send(HWND window, UINT message) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, message, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &ignored);
}

RECT ScreenRect(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A real click: the cursor moves there and the button goes down and up.
void ClickAt(POINT at) {
    SetCursorPos(at.x, at.y);
    // On a busy machine the move can lag; the buttons must land there.
    WaitFor([&] {
        POINT now = {};
        return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
    });
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

void Click(HWND control) { ClickAt(Centre(ScreenRect(control))); }

INPUT KeyInput(WORD key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    const bool extended = key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END;
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

void Press(WORD key) {
    INPUT input[2] = {KeyInput(key, false), KeyInput(key, true)};
    SendInput(2, input, sizeof(INPUT));
}

void PressShifted(WORD key) {
    INPUT input[4] = {KeyInput(VK_SHIFT, false), KeyInput(key, false), KeyInput(key, true),
                      KeyInput(VK_SHIFT, true)};
    SendInput(4, input, sizeof(INPUT));
}

// Digits typed on the keyboard, over whatever the focused field held.
void TypeOverField(const char* digits) {
    Press(VK_HOME);
    PressShifted(VK_END);
    for (const char* d = digits; *d; ++d) Press(static_cast<WORD>(*d));
}

// What the registry holds under a name, in one comparable line.
std::string Stored(const char* name) {
    const reg::Raw raw = reg::Read(kKey, name);
    if (!raw.present) return "missing";
    if (raw.type != REG_DWORD || raw.data.size() != 4)
        return "type " + std::to_string(raw.type) + ", " + std::to_string(raw.data.size()) + " bytes";
    return "REG_DWORD " + std::to_string(raw.data[0] | raw.data[1] << 8 | raw.data[2] << 16 |
                                         static_cast<std::uint32_t>(raw.data[3]) << 24);
}

void Seed(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    reg::SetDword(kKey, "rb", red);
    reg::SetDword(kKey, "gb", green);
    reg::SetDword(kKey, "bb", blue);
}

// One run of Tolvenra.scr with a command tail; ended by force if it is still
// there when the test is over.
// The built saver as Windows names it.
std::string SaverPath() {
    std::string path = Env("TOLVENRA_SCR");
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

class Saver {
public:
    // By default the built saver, started in the driver's folder.
    explicit Saver(const std::string& tail, const std::string& path = SaverPath(),
                   const char* folder = nullptr) {
        std::string command = "\"" + path + "\"" + (tail.empty() ? "" : " " + tail);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        started_ = CreateProcessA(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  folder, &startup, &process_) != 0;
    }
    DWORD pid() const { return process_.dwProcessId; }
    ~Saver() {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 0xDEAD);
            WaitForSingleObject(process_.hProcess, kWaitMs);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    bool started() const { return started_; }
    bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

    // The process's visible dialog, once it is up; null if none comes.
    HWND Dialog() {
        HWND found = nullptr;
        WaitFor([&] {
            found = FindDialog();
            return found != nullptr;
        });
        return found;
    }

    // The full 32-bit exit code, or STILL_ACTIVE if the process does not end.
    DWORD ExitCode() {
        WaitFor([&] { return !Running(); });
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    struct Search {
        DWORD pid;
        HWND found;
    };
    static BOOL CALLBACK Visit(HWND window, LPARAM param) {
        auto* search = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        char name[32] = {};
        GetClassNameA(window, name, sizeof name);
        if (pid != search->pid || !IsWindowVisible(window) || std::string(name) != "#32770")
            return TRUE;
        search->found = window;
        return FALSE;
    }
    HWND FindDialog() const {
        Search search = {process_.dwProcessId, nullptr};
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
};

std::string Utf8(const wchar_t* text, int length = -1) {
    char out[512] = {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, out, sizeof out - 1, nullptr, nullptr);
    return std::string(out, n > 0 && length < 0 ? n - 1 : std::max(n, 0));
}

// A dialog procedure that leaves everything to the dialog manager.
INT_PTR CALLBACK Passive(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The helper's task: make the saver's dialog from the saver's own file as the
// dialog manager makes it for the saver, in this session and at this DPI (the
// loader picks the template, the dialog manager the font), and write down the
// font, then each control's id, class, style, client size and its text's
// extent in the dialog's own font.
DWORD Measure(const std::string& file) {
    SetProcessDPIAware();  // as the saver's manifest makes the saver
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    const HMODULE saver = LoadLibraryExA(SaverPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const HRSRC found = FindResourceA(saver, MAKEINTRESOURCEA(IDD_SETTINGS), RT_DIALOG);
    if (found == nullptr) return 1;
    const auto* dialogTemplate =
        static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(saver, found)));
    const HWND dialog =
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate, nullptr, Passive, 0);
    if (dialog == nullptr) return 2;
    const HDC dc = GetDC(dialog);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    std::ofstream out(file);
    out << "font\t" << GetDeviceCaps(dc, LOGPIXELSY) << '\t' << metrics.tmHeight << '\t'
        << metrics.tmAveCharWidth << '\t' << Utf8(face) << '\n';
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t text[256] = {};
        const int length = GetWindowTextW(c, text, 256);
        char name[64] = {};
        GetClassNameA(c, name, sizeof name);
        RECT client = {};
        GetClientRect(c, &client);
        SIZE extent = {};
        GetTextExtentPoint32W(dc, text, length, &extent);
        out << (GetDlgCtrlID(c) & 0xFFFF) << '\t' << name << '\t'
            << static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE)) << '\t' << client.right << '\t'
            << client.bottom << '\t' << extent.cx << '\t' << extent.cy << '\t'
            << Utf8(text, length) << '\n';
    }
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
    return out ? 0 : 3;
}

// Started with TOLVENRA_MEASURE=FILE, the driver is a helper that runs no
// tests: started by the driver after it set the DPI, it measures at that DPI.
[[maybe_unused]] const int kHelper = [] {
    const std::string file = Env("TOLVENRA_MEASURE");
    if (!file.empty()) ExitProcess(Measure(file));
    return 0;
}();

// Runs the driver as the measuring helper; its exit code, or STILL_ACTIVE.
DWORD RunMeasure(const std::string& file) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    SetEnvironmentVariableA("TOLVENRA_MEASURE", file.c_str());
    Saver helper("", self);
    SetEnvironmentVariableA("TOLVENRA_MEASURE", nullptr);
    return helper.ExitCode();
}

// A plain top-level window of the driver's own.
class OwnWindow {
public:
    OwnWindow(const char* caption, int x, int y) {
        static const ATOM windowClass = [] {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            wc.lpszClassName = "TolvenraDialogTestOwner";
            return RegisterClassA(&wc);
        }();
        window_ = CreateWindowExA(0, MAKEINTATOM(windowClass), caption,
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 400, 300, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        Pump();
    }
    ~OwnWindow() {
        if (IsWindow(window_)) DestroyWindow(window_);
        Pump();
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

// The dialog's thread's focus, capture and the like; all null if unknown.
GUITHREADINFO ThreadStateOf(HWND dialog) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) {
        info = {};
        info.cbSize = sizeof info;
    }
    return info;
}

// The window that has the keyboard focus in the dialog's thread.
HWND FocusOf(HWND dialog) { return ThreadStateOf(dialog).hwndFocus; }

// Where a click would land now, for a failure message: the cursor, the
// topmost window under it with its hit test (the group box answers -1,
// transparent, and the click goes on to the arrows below), and the window
// holding the mouse capture in the dialog's thread (an up-down keeps it
// while its arrow is held).
std::string PointerState(HWND dialog) {
    POINT at = {};
    GetCursorPos(&at);
    std::string under = "none";
    if (HWND window = WindowFromPoint(at)) {
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        DWORD_PTR hit = 0;
        SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y), SMTO_ABORTIFHUNG,
                            kWaitMs, &hit);
        under = std::string(name) + " (hit test " + std::to_string(static_cast<LRESULT>(hit)) + ")";
    }
    char capture[64] = "none";
    if (HWND holder = ThreadStateOf(dialog).hwndCapture) GetClassNameA(holder, capture, sizeof capture);
    return "cursor at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") over " + under +
           ", capture " + capture;
}

bool MakeForeground(HWND window) {
    SetForegroundWindow(window);
    return WaitFor([&] { return GetForegroundWindow() == window; });
}

class SettingsDialog : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ThisSession(), nullptr) << "TOLVENRA_SESSION names the session's locale";
        if (ThisSession()->codePage == 932) {
            ASSERT_EQ(GetACP(), 932u) << "the dialog's Japanese texts need code page 932: run "
                                         "under LANG=ja_JP.UTF-8 with that locale generated";
        }
        ASSERT_FALSE(Env("TOLVENRA_SCR").empty()) << "TOLVENRA_SCR names the built saver";
        reg::DeleteVendorKey();
    }
    void TearDown() override { reg::DeleteVendorKey(); }

    static HWND Field(HWND dialog, int i) { return GetDlgItem(dialog, kFields[i]); }
    static std::string FieldText(HWND dialog, int i) { return Text(Field(dialog, i)); }
    static bool WaitForFieldText(HWND dialog, int i, const std::string& text) {
        return WaitFor([&] { return FieldText(dialog, i) == text; });
    }
};


TEST_F(SettingsDialog, FirstOpeningShowsZerosAndLeavesTheKeyCreatedAndEmpty) {
    ASSERT_FALSE(reg::KeyExists("Software\\Brintolle"));
    Saver saver("/c");
    ASSERT_TRUE(saver.started());
    const HWND dialog = saver.Dialog();
    ASSERT_NE(dialog, nullptr) << "no settings dialog appeared";

    char caption[64] = {};
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, ExpectedDialog().ansiCaption);
    EXPECT_EQ(Text(GetDlgItem(dialog, IDOK)), "OK");
    EXPECT_EQ(Text(GetDlgItem(dialog, IDCANCEL)), ExpectedDialog().ansiCancel);
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_HOMEPAGE)), ExpectedDialog().ansiHomePage);
    for (int id : kSpins)
        EXPECT_NE(GetDlgItem(dialog, id), nullptr) << "spin " << id;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FieldText(dialog, i), "0") << "field " << kFields[i];
    EXPECT_TRUE(reg::KeyExists(kKey));
    EXPECT_EQ(reg::ValueCount(kKey), 0u);

    ASSERT_TRUE(MakeForeground(dialog));
    Press(VK_ESCAPE);
    EXPECT_EQ(saver.ExitCode(), 2u);
    EXPECT_TRUE(reg::KeyExists(kKey));
    EXPECT_EQ(reg::ValueCount(kKey), 0u);
}

TEST_F(SettingsDialog, TypedNumberIsSavedOnOkAndShownAtTheNextOpening) {
    {
        Saver saver("/c");
        const HWND dialog = saver.Dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(MakeForeground(dialog));
        // No click first: the keys must reach the red field, which has the
        // focus when the dialog opens.
        TypeOverField("300");
        ASSERT_TRUE(WaitForFieldText(dialog, 0, "300")) << "red shows " << FieldText(dialog, 0);
        Click(GetDlgItem(dialog, IDOK));
        EXPECT_EQ(saver.ExitCode(), 1u);
    }
    EXPECT_EQ(Stored("rb"), "REG_DWORD 300");
    EXPECT_EQ(Stored("gb"), "REG_DWORD 0");
    EXPECT_EQ(Stored("bb"), "REG_DWORD 0");

    Saver again("/c");
    const HWND dialog = again.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FieldText(dialog, 0), "300");
    Send(GetDlgItem(dialog, IDCANCEL), BM_CLICK);
    EXPECT_EQ(again.ExitCode(), 2u);
}

TEST_F(SettingsDialog, GreenTextThatIsNoNumberIsSavedAsZero) {
    for (const char* text : {"", "abc", "-5", "4294967296"}) {
        SCOPED_TRACE(std::string("green \"") + text + "\"");
        Seed(1, 77, 2);
        Saver saver("/c");
        const HWND dialog = saver.Dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(WaitForFieldText(dialog, 1, "77"));
        SetText(Field(dialog, 1), text);
        ASSERT_EQ(FieldText(dialog, 1), text);
        Send(GetDlgItem(dialog, IDOK), BM_CLICK);
        EXPECT_EQ(saver.ExitCode(), 1u);
        EXPECT_EQ(Stored("gb"), "REG_DWORD 0");
        EXPECT_EQ(Stored("rb"), "REG_DWORD 1");
        EXPECT_EQ(Stored("bb"), "REG_DWORD 2");
    }
}

// Each row starts a field at a number and steps it; a step that must leave
// the number is followed by one that must move it, so the first is known to
// have been handled when the second shows.
TEST_F(SettingsDialog, ArrowsAndArrowKeysStepByOneWithinZeroTo255) {
    enum Step { ArrowUp, ArrowDown, KeyUp, KeyDown };
    struct Row {
        int field;
        const char* start;
        std::vector<std::pair<Step, const char*>> steps;
    };
    const Row rows[] = {
        {0, "255", {{ArrowUp, "255"}, {ArrowDown, "254"}, {ArrowUp, "255"}}},
        {1, "0", {{ArrowDown, "0"}, {ArrowUp, "1"}, {ArrowDown, "0"}}},
        {2, "100", {{ArrowUp, "101"}, {ArrowDown, "100"}, {ArrowDown, "99"}}},
        {0, "100", {{KeyUp, "101"}, {KeyDown, "100"}, {KeyDown, "99"}}},
        {1, "255", {{KeyUp, "255"}, {KeyDown, "254"}}},
        {2, "0", {{KeyDown, "0"}, {KeyUp, "1"}}},
    };
    const char* stepNames[] = {"up arrow", "down arrow", "Up key", "Down key"};

    Saver saver("/c");
    const HWND dialog = saver.Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(MakeForeground(dialog));
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "field " << kFields[row.field] << " from " << row.start);
        const HWND field = Field(dialog, row.field);
        const RECT spin = ScreenRect(GetDlgItem(dialog, kSpins[row.field]));
        const int x = (spin.left + spin.right) / 2, quarter = (spin.bottom - spin.top) / 4;
        SetText(field, row.start);
        Click(field);  // the arrow keys act on the field that has the focus
        ASSERT_TRUE(WaitFor([&] { return FocusOf(dialog) == field; }))
            << "the click did not give the field the focus";
        for (const auto& step : row.steps) {
            SCOPED_TRACE(stepNames[step.first]);
            switch (step.first) {
            case ArrowUp: ClickAt({x, spin.top + quarter}); break;
            case ArrowDown: ClickAt({x, spin.bottom - 1 - quarter}); break;
            case KeyUp: Press(VK_UP); break;
            case KeyDown: Press(VK_DOWN); break;
            }
            EXPECT_TRUE(WaitForFieldText(dialog, row.field, step.second))
                << "expected " << step.second << ", shows " << FieldText(dialog, row.field)
                << "; spin at (" << spin.left << ", " << spin.top << ")-(" << spin.right << ", "
                << spin.bottom << "), " << PointerState(dialog);
        }
    }
    EXPECT_EQ(reg::ValueCount(kKey), 0u) << "stepping saves nothing";
    Send(GetDlgItem(dialog, IDCANCEL), BM_CLICK);
    EXPECT_EQ(saver.ExitCode(), 2u);
}

// The point of the caption's close box: the middle of the run of points that
// hit-test as HTCLOSE on the caption's centre line.
bool FindCloseBox(HWND dialog, POINT* at) {
    const RECT r = ScreenRect(dialog);
    const int y = r.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    int right = -1, left = -1;
    for (int x = r.right - 1; x > r.right - 80; --x) {
        DWORD_PTR hit = 0;
        SendMessageTimeoutA(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, kWaitMs,
                            &hit);
        if (hit == HTCLOSE) {
            if (right < 0) right = x;
            left = x;
        } else if (right >= 0) {
            break;
        }
    }
    if (right < 0) return false;
    *at = {(left + right) / 2, y};
    return true;
}

TEST_F(SettingsDialog, CancelEscAndTheCloseBoxLeaveTheRegistryAsItWas) {
    enum Way { CancelButton, EscKey, CloseBox };
    struct Case {
        const char* name;
        Way way;
    };
    for (const Case& c : {Case{"cancel button", CancelButton}, Case{"Esc", EscKey},
                          Case{"close box", CloseBox}}) {
        SCOPED_TRACE(c.name);
        Seed(10, 20, 30);
        Saver saver("/c");
        const HWND dialog = saver.Dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(MakeForeground(dialog));
        SetText(Field(dialog, 0), "99");
        SetText(Field(dialog, 2), "abc");
        switch (c.way) {
        case CancelButton: Click(GetDlgItem(dialog, IDCANCEL)); break;
        case EscKey: Press(VK_ESCAPE); break;
        case CloseBox: {
            POINT box = {};
            ASSERT_TRUE(FindCloseBox(dialog, &box)) << "no close box on the caption";
            ClickAt(box);
            break;
        }
        }
        EXPECT_EQ(saver.ExitCode(), 2u);
        EXPECT_EQ(Stored("rb"), "REG_DWORD 10");
        EXPECT_EQ(Stored("gb"), "REG_DWORD 20");
        EXPECT_EQ(Stored("bb"), "REG_DWORD 30");
        EXPECT_EQ(reg::ValueCount(kKey), 3u);
    }
}

TEST_F(SettingsDialog, EnterInAFieldSavesAllThree) {
    Seed(10, 20, 30);
    Saver saver("/c");
    const HWND dialog = saver.Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(MakeForeground(dialog));
    SetText(Field(dialog, 0), "1");
    SetText(Field(dialog, 1), "4294967295");
    SetText(Field(dialog, 2), "256");
    Click(Field(dialog, 2));
    Press(VK_RETURN);
    EXPECT_EQ(saver.ExitCode(), 1u);
    EXPECT_EQ(Stored("rb"), "REG_DWORD 1");
    EXPECT_EQ(Stored("gb"), "REG_DWORD 4294967295");
    EXPECT_EQ(Stored("bb"), "REG_DWORD 256");
}

// winebrowser takes the programs to try from this value; for one test it
// names the recording stand-in, and what was there before is put back.
class BrowserStandIn {
public:
    explicit BrowserStandIn(const std::string& program) {
        keyExisted_ = RegOpenKeyExA(HKEY_CURRENT_USER, kWineBrowser, 0, KEY_READ, &key_) ==
                      ERROR_SUCCESS;
        if (keyExisted_) RegCloseKey(key_);
        RegCreateKeyExA(HKEY_CURRENT_USER, kWineBrowser, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        char old[1024];
        DWORD size = sizeof old, type = 0;
        if (RegQueryValueExA(key_, "Browsers", nullptr, &type, reinterpret_cast<BYTE*>(old),
                             &size) == ERROR_SUCCESS) {
            hadValue_ = true;
            oldType_ = type;
            old_.assign(old, old + size);
        }
        RegSetValueExA(key_, "Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                       static_cast<DWORD>(program.size() + 1));
    }
    ~BrowserStandIn() {
        if (hadValue_)
            RegSetValueExA(key_, "Browsers", 0, oldType_, old_.data(),
                           static_cast<DWORD>(old_.size()));
        else
            RegDeleteValueA(key_, "Browsers");
        RegCloseKey(key_);
        if (!keyExisted_) RegDeleteKeyA(HKEY_CURRENT_USER, kWineBrowser);
    }
    BrowserStandIn(const BrowserStandIn&) = delete;
    BrowserStandIn& operator=(const BrowserStandIn&) = delete;

private:
    static constexpr const char* kWineBrowser = "Software\\Wine\\WineBrowser";
    HKEY key_ = nullptr;
    bool keyExisted_ = false, hadValue_ = false;
    DWORD oldType_ = REG_SZ;
    std::vector<BYTE> old_;
};

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(SettingsDialog, HomePageButtonOpensTheAddressAndTheDialogStays) {
    const std::string address = Env("TOLVENRA_HOME_PAGE");
    const std::string log = Env("TOLVENRA_BROWSER_LOG");
    ASSERT_FALSE(address.empty()) << "TOLVENRA_HOME_PAGE is the build's home-page address";
    ASSERT_FALSE(log.empty()) << "TOLVENRA_BROWSER_LOG is where the stand-in browser writes";
    BrowserStandIn browser(Env("TOLVENRA_BROWSER"));
    struct Then {
        const char* name;
        int button;
        DWORD exitCode;
        const char* green;
    };
    for (const Then& then : {Then{"then cancel", IDCANCEL, 2, "REG_DWORD 20"},
                             Then{"then OK", IDOK, 1, "REG_DWORD 77"}}) {
        SCOPED_TRACE(then.name);
        DeleteFileA(log.c_str());
        Seed(10, 20, 30);
        Saver saver("/c");
        const HWND dialog = saver.Dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(MakeForeground(dialog));
        SetText(Field(dialog, 1), "77");
        Click(GetDlgItem(dialog, IDC_HOMEPAGE));
        EXPECT_TRUE(WaitFor([&] { return !Lines(log).empty(); }))
            << "the stand-in browser was not started";
        EXPECT_EQ(Lines(log), std::vector<std::string>{address});

        EXPECT_TRUE(saver.Running());
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(FieldText(dialog, 1), "77");
        EXPECT_EQ(Stored("gb"), "REG_DWORD 20") << "the button saves nothing";

        Send(GetDlgItem(dialog, then.button), BM_CLICK);
        EXPECT_EQ(saver.ExitCode(), then.exitCode);
        EXPECT_EQ(Stored("rb"), "REG_DWORD 10");
        EXPECT_EQ(Stored("gb"), then.green);
        EXPECT_EQ(Stored("bb"), "REG_DWORD 30");
    }
    DeleteFileA(log.c_str());
}

// The modules loaded in another process: handle and full path, lower case.
std::vector<std::pair<HMODULE, std::string>> ModulesOf(DWORD pid) {
    std::vector<std::pair<HMODULE, std::string>> modules;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE) return modules;
    MODULEENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry)) {
        std::string path = entry.szExePath;
        std::transform(path.begin(), path.end(), path.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        modules.emplace_back(entry.hModule, path);
    }
    CloseHandle(snapshot);
    return modules;
}

std::string ModuleNamed(const std::vector<std::pair<HMODULE, std::string>>& modules,
                        const std::string& name) {
    for (const auto& m : modules)
        if (m.second.size() >= name.size() + 1 &&
            m.second.compare(m.second.size() - name.size() - 1, std::string::npos, "\\" + name) == 0)
            return m.second;
    return "<not loaded>";
}

// A folder of the driver's own with a copy of the saver and, beside it,
// libraries under the names of the two system libraries the dialog loads.
class PlantedFolder {
public:
    PlantedFolder() {
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        folder_ = std::string(temp) + "tolvenra-planted-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
        saver_ = folder_ + "\\Tolvenra.scr";
        ok_ = CopyFileA(SaverPath().c_str(), saver_.c_str(), FALSE) != 0;
        for (const char* name : kNames) {
            std::string from = Env("TOLVENRA_PLANTED") + "\\" + name;
            ok_ = ok_ && CopyFileA(from.c_str(), (folder_ + "\\" + name).c_str(), FALSE) != 0;
        }
    }
    ~PlantedFolder() {
        for (const char* name : kNames) DeleteFileA((folder_ + "\\" + name).c_str());
        DeleteFileA(saver_.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    PlantedFolder(const PlantedFolder&) = delete;
    PlantedFolder& operator=(const PlantedFolder&) = delete;

    bool ok() const { return ok_; }
    const std::string& folder() const { return folder_; }
    const std::string& saver() const { return saver_; }
    std::string library(int i) const { return folder_ + "\\" + kNames[i]; }

    static constexpr const char* kNames[2] = {"COMCTL32.DLL", "SHELL32.DLL"};
    // What a planted library writes down when it is loaded.
    static std::string Marker(int i) { return std::string("Planted ") + kNames[i]; }

private:
    std::string folder_, saver_;
    bool ok_ = false;
};

// Wine prefers its own build of a system library to a file of the same
// name; Windows takes whichever file it finds first. For one test, Wine is
// told to do as Windows does.
class NativeFirst {
public:
    NativeFirst() {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        for (const char* name : kNames)
            RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("native,builtin"),
                           sizeof "native,builtin");
    }
    ~NativeFirst() {
        for (const char* name : kNames) RegDeleteValueA(key_, name);
        RegCloseKey(key_);
    }
    NativeFirst(const NativeFirst&) = delete;
    NativeFirst& operator=(const NativeFirst&) = delete;

private:
    static constexpr const char* kNames[2] = {"comctl32", "shell32"};
    HKEY key_ = nullptr;
};

TEST_F(SettingsDialog, LibrariesPlantedBesideTheSaverAreNotLoaded) {
    constexpr const char* kStandInKey = "Software\\TolvenraTest";
    ASSERT_FALSE(Env("TOLVENRA_PLANTED").empty()) << "TOLVENRA_PLANTED names the planted libraries";
    PlantedFolder planted;
    ASSERT_TRUE(planted.ok()) << "could not set up " << planted.folder();
    NativeFirst nativeFirst;
    RegDeleteTreeA(HKEY_CURRENT_USER, kStandInKey);

    // The planted files are real libraries that load and tell when they
    // do: load each here once and see it say so.
    for (int i = 0; i < 2; ++i) {
        const HMODULE selfCheck = LoadLibraryA(planted.library(i).c_str());
        ASSERT_NE(selfCheck, nullptr) << planted.library(i);
        FreeLibrary(selfCheck);
        EXPECT_TRUE(reg::Read(kStandInKey, planted.Marker(i).c_str()).present)
            << planted.library(i) << " did not say it was loaded";
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kStandInKey);

    const std::string address = Env("TOLVENRA_HOME_PAGE");
    const std::string log = Env("TOLVENRA_BROWSER_LOG");
    BrowserStandIn browser(Env("TOLVENRA_BROWSER"));
    DeleteFileA(log.c_str());

    // Started from that folder, as its current folder too, which the
    // system also searches for bare names.
    Saver saver("/c", planted.saver(), planted.folder().c_str());
    const HWND dialog = saver.Dialog();
    ASSERT_NE(dialog, nullptr) << "no settings dialog appeared";
    for (int id : kSpins) EXPECT_NE(GetDlgItem(dialog, id), nullptr) << "spin " << id;

    // The arrows come from the one common-controls library in the process:
    // version 6, which the manifest binds side by side.
    const std::string controls = ModuleNamed(ModulesOf(saver.pid()), "comctl32.dll");
    EXPECT_NE(controls.find("\\winsxs\\"), std::string::npos) << controls;
    EXPECT_NE(controls.find("microsoft.windows.common-controls"), std::string::npos) << controls;
    EXPECT_NE(controls.find("_6.0."), std::string::npos) << controls;

    ASSERT_TRUE(MakeForeground(dialog));
    Click(GetDlgItem(dialog, IDC_HOMEPAGE));
    EXPECT_TRUE(WaitFor([&] { return !Lines(log).empty(); })) << "the browser was not started";
    EXPECT_EQ(Lines(log), std::vector<std::string>{address});
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, sizeof system);
    std::string shell = std::string(system) + "\\shell32.dll";
    std::transform(shell.begin(), shell.end(), shell.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto modules = ModulesOf(saver.pid());
    EXPECT_EQ(ModuleNamed(modules, "shell32.dll"), shell);
    std::string folder = planted.folder() + "\\";
    std::transform(folder.begin(), folder.end(), folder.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& m : modules) {
        if (m.second.rfind(folder, 0) == 0) {
            EXPECT_EQ(m.second, folder + "tolvenra.scr") << "loaded from the saver's folder";
        }
    }

    Send(GetDlgItem(dialog, IDCANCEL), BM_CLICK);
    EXPECT_EQ(saver.ExitCode(), 2u);
    for (int i = 0; i < 2; ++i) {
        const reg::Raw marker = reg::Read(kStandInKey, planted.Marker(i).c_str());
        EXPECT_FALSE(marker.present) << "the saver loaded "
                                     << std::string(marker.data.begin(), marker.data.end());
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kStandInKey);
    DeleteFileA(log.c_str());
}

// The template asks for no centring: the dialog's client area starts at the
// origin of its owner's client area. Without an owner it would start at the
// screen origin, and the dialog manager moves the frame back onto the screen,
// so the frame's corner is there.
TEST_F(SettingsDialog, OpensAtItsOwnersClientOriginOrAtTheScreenOrigin) {
    enum Foreground { Nothing, TheOwner, AnotherWindow };
    struct Case {
        const char* name;
        const char* tail;  // "#" stands for the owner window's handle
        Foreground foreground;
        bool owned;
    };
    const Case cases[] = {
        {"no tail, though a window of ours is in front", "", TheOwner, false},
        {"/c, nothing in front", "/c", Nothing, false},
        {"/c:999999, no such window, nothing in front", "/c:999999", Nothing, false},
        {"/c:HWND, another window in front", "/c:#", AnotherWindow, true},
        {"/c takes the window in front", "/c", TheOwner, true},
        {"/c:999999 takes the window in front", "/c:999999", TheOwner, true},
    };
    ASSERT_FALSE(IsWindow(reinterpret_cast<HWND>(std::uintptr_t{999999})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnWindow owner("Tolvenra owner", 200, 150);
        ASSERT_NE(owner.get(), nullptr);
        OwnWindow other("Another window", 500, 350);
        ASSERT_NE(other.get(), nullptr);
        switch (c.foreground) {
        case Nothing:
            DestroyWindow(owner.get());
            DestroyWindow(other.get());
            ASSERT_TRUE(WaitFor([] { return GetForegroundWindow() == nullptr; }))
                << "a window is still in front";
            break;
        case TheOwner: ASSERT_TRUE(MakeForeground(owner.get())); break;
        case AnotherWindow: ASSERT_TRUE(MakeForeground(other.get())); break;
        }
        std::string tail = c.tail;
        const std::size_t mark = tail.find('#');
        if (mark != std::string::npos)
            tail.replace(mark, 1,
                         std::to_string(reinterpret_cast<std::uintptr_t>(owner.get())));

        POINT ownerOrigin = {0, 0};
        ClientToScreen(owner.get(), &ownerOrigin);
        Saver saver(tail);
        const HWND dialog = saver.Dialog();
        ASSERT_NE(dialog, nullptr);
        if (c.owned) {
            POINT origin = {0, 0};
            ClientToScreen(dialog, &origin);
            EXPECT_EQ(origin.x, ownerOrigin.x);
            EXPECT_EQ(origin.y, ownerOrigin.y);
        } else {
            const RECT r = ScreenRect(dialog);
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
        }
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), c.owned ? owner.get() : nullptr);
        Send(GetDlgItem(dialog, IDCANCEL), BM_CLICK);
        EXPECT_EQ(saver.ExitCode(), 2u);
    }
}

// The dialog as it stands on the screen, saved as a 24-bit BMP.
bool SaveScreenRect(const RECT& r, const std::string& path) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, previous);

    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<BYTE> pixels(stride * static_cast<DWORD>(height));
    const int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                               reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (rows != height) return false;

    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(pixels.data()),
              static_cast<std::streamsize>(pixels.size()));
    return static_cast<bool>(out);
}

TEST_F(SettingsDialog, ScreenshotOfTheOpenDialog) {
    const std::string folder = Env("TOLVENRA_DIALOG_SHOTS");
    ASSERT_FALSE(folder.empty()) << "TOLVENRA_DIALOG_SHOTS names the folder for the pictures";
    const std::string path = folder + "\\settings-dialog-" + ExpectedDialog().name + ".bmp";
    Seed(255, 128, 0);
    Saver saver("/c");
    const HWND dialog = saver.Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(MakeForeground(dialog));
    ASSERT_TRUE(WaitForFieldText(dialog, 0, "255"));
    // Painting comes once the dialog's queue is empty; a round trip and a
    // moment let it finish.
    Send(dialog, WM_NULL);
    Sleep(300);
    EXPECT_TRUE(SaveScreenRect(ScreenRect(dialog), path)) << path;
    Press(VK_ESCAPE);
    EXPECT_EQ(saver.ExitCode(), 2u);
}

// The dialog's children in the order of the template.
std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        controls.push_back(c);
    return controls;
}

// The resource loader picks the dialog by the session's UI language: the
// Japanese one for Japanese, the English one for any other. The session is
// first shown to be what it claims, so that a locale that did not take (and
// left Wine on its English default) cannot pass for German.
TEST_F(SettingsDialog, TheSessionsLanguageChoosesTheDialog) {
    const Session& session = *ThisSession();
    EXPECT_EQ(GetUserDefaultUILanguage(), session.uiLanguage) << "the session's UI language";
    EXPECT_EQ(GetACP(), session.codePage) << "the session's ANSI code page";

    Saver saver("/c");
    const HWND dialog = saver.Dialog();
    ASSERT_NE(dialog, nullptr) << "no settings dialog appeared";
    const DialogTexts& texts = *session.dialog;
    EXPECT_EQ(TextW(dialog), texts.caption);
    const std::vector<HWND> controls = Controls(dialog);
    ASSERT_EQ(controls.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        if (texts.controls[i] != nullptr) {
            EXPECT_EQ(TextW(controls[i]), texts.controls[i]) << "control " << i + 1;
        }
    }
    Send(GetDlgItem(dialog, IDCANCEL), BM_CLICK);
    EXPECT_EQ(saver.ExitCode(), 2u);
}

// The system's DPI as Wine reads it when a process starts; put back after.
class SystemDpi {
public:
    explicit SystemDpi(DWORD dpi) {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        DWORD size = sizeof old_;
        had_ = RegQueryValueExA(key_, "LogPixels", nullptr, &oldType_,
                                reinterpret_cast<BYTE*>(&old_), &size) == ERROR_SUCCESS;
        RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                       sizeof dpi);
    }
    ~SystemDpi() {
        if (had_)
            RegSetValueExA(key_, "LogPixels", 0, oldType_, reinterpret_cast<const BYTE*>(&old_),
                           sizeof old_);
        else
            RegDeleteValueA(key_, "LogPixels");
        RegCloseKey(key_);
    }
    SystemDpi(const SystemDpi&) = delete;
    SystemDpi& operator=(const SystemDpi&) = delete;

private:
    HKEY key_ = nullptr;
    bool had_ = false;
    DWORD oldType_ = REG_DWORD, old_ = 0;
};

// Windows has ＭＳ Ｐゴシック; Wine has not, and left to itself falls back to
// the fixed-pitch IPAGothic, in which the Japanese group caption does not fit
// (204 px in 179 at 96 DPI). IPAPGothic is the proportional stand-in made to
// its metrics: told to use it, Wine lays the dialog out as Windows does.
class JapaneseFontStandIn {
public:
    JapaneseFontStandIn() {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        RegSetValueExW(key_, kFace, 0, REG_SZ, reinterpret_cast<const BYTE*>(kStandIn),
                       sizeof kStandIn);
    }
    ~JapaneseFontStandIn() {
        RegDeleteValueW(key_, kFace);
        RegCloseKey(key_);
    }
    JapaneseFontStandIn(const JapaneseFontStandIn&) = delete;
    JapaneseFontStandIn& operator=(const JapaneseFontStandIn&) = delete;

    static bool Installed() {
        LOGFONTW font = {};
        font.lfCharSet = DEFAULT_CHARSET;
        std::wcscpy(font.lfFaceName, kStandIn);
        bool found = false;
        const HDC screen = GetDC(nullptr);
        EnumFontFamiliesExW(screen, &font, Found, reinterpret_cast<LPARAM>(&found), 0);
        ReleaseDC(nullptr, screen);
        return found;
    }

private:
    static int CALLBACK Found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
    }
    static constexpr const wchar_t* kFace = L"ＭＳ Ｐゴシック";
    static constexpr wchar_t kStandIn[] = L"IPAPGothic";
    HKEY key_ = nullptr;
};

// One control as the helper measured it.
struct Measured {
    unsigned id;
    std::string windowClass;
    DWORD style;
    int width, height, textWidth, textHeight;
    std::string text;
};

// How much of a control's width its text may take: a static's text may fill
// it; a push button draws its border and focus rectangle inside it; a group
// box's caption sits in its frame line, which needs to show at either end.
int RoomFor(const Measured& c, int averageCharWidth, int dpi) {
    if (c.windowClass != "Button") return c.width;
    if ((c.style & BS_TYPEMASK) == BS_GROUPBOX) return c.width - 2 * averageCharWidth;
    return c.width - 2 * MulDiv(3, dpi, 96);
}

TEST_F(SettingsDialog, EveryTextFitsItsControlAt96And144Dpi) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    const std::string file = std::string(temp) + "tolvenra-measure-" +
                             std::to_string(GetCurrentProcessId()) + ".txt";
    const bool japanese = ThisSession()->dialog == &kJapaneseTexts;
    if (japanese && !JapaneseFontStandIn::Installed())
        GTEST_SKIP() << "no IPAPGothic (Debian's fonts-ipafont-gothic) to stand in for ＭＳ Ｐゴシック";
    std::unique_ptr<JapaneseFontStandIn> standIn;
    if (japanese) standIn = std::make_unique<JapaneseFontStandIn>();
    for (const DWORD dpi : {96u, 144u}) {
        SystemDpi systemDpi(dpi);
        {
            const Session& session = *ThisSession();
            SCOPED_TRACE(testing::Message() << session.locale << " at " << dpi << " DPI");
            DeleteFileA(file.c_str());
            ASSERT_EQ(RunMeasure(file), 0u) << "the helper could not measure";
            std::ifstream in(file);
            std::string line, tag, face;
            int helperDpi = 0, fontHeight = 0, averageCharWidth = 0;
            std::getline(in, line);
            std::istringstream fontFields(line);
            fontFields >> tag >> helperDpi >> fontHeight >> averageCharWidth;
            std::getline(fontFields >> std::ws, face);
            ASSERT_EQ(tag, "font");
            EXPECT_EQ(helperDpi, static_cast<int>(dpi));
            std::vector<Measured> measured;
            while (std::getline(in, line)) {
                Measured m;
                std::istringstream fields(line);
                fields >> m.id >> m.windowClass >> m.style >> m.width >> m.height >> m.textWidth >>
                    m.textHeight;
                std::getline(fields >> std::ws, m.text);
                measured.push_back(m);
            }
            DeleteFileA(file.c_str());
            ASSERT_EQ(measured.size(), 13u);

            // The helper's dialog is the saver's: the same controls of the same
            // sizes, which the dialog manager works out from the same font.
            Saver saver("/c");
            const HWND dialog = saver.Dialog();
            ASSERT_NE(dialog, nullptr) << "no settings dialog appeared";
            const std::vector<HWND> controls = Controls(dialog);
            ASSERT_EQ(controls.size(), measured.size());
            for (std::size_t i = 0; i < controls.size(); ++i) {
                RECT client = {};
                GetClientRect(controls[i], &client);
                EXPECT_EQ(client.right, measured[i].width) << "control " << i + 1;
                EXPECT_EQ(client.bottom, measured[i].height) << "control " << i + 1;
            }
            Send(GetDlgItem(dialog, IDCANCEL), BM_CLICK);
            EXPECT_EQ(saver.ExitCode(), 2u);

            std::cout << session.locale << " at " << dpi << " DPI, font " << face << " "
                      << fontHeight << " px, average " << averageCharWidth << " px\n";
            for (const Measured& c : measured) {
                if (c.text.empty() || (c.windowClass != "Static" && c.windowClass != "Button"))
                    continue;
                const int room = RoomFor(c, averageCharWidth, dpi);
                std::cout << "  \"" << c.text << "\": " << c.textWidth << " x " << c.textHeight
                          << " px in " << c.width << " x " << c.height << " (room " << room
                          << ")\n";
                EXPECT_LE(c.textWidth, room) << "\"" << c.text << "\" is cut off";
                EXPECT_LE(c.textHeight, c.height) << "\"" << c.text << "\" is cut off";
            }
        }
    }
}

}  // namespace
