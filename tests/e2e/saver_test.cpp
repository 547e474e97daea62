/*
 * Holds each end-to-end test between a known start and a cleanup. SetUp checks the saver binary,
 * notes whether the settings key already exists, parks the cursor and requires that no full-screen
 * saver is up; TearDown destroys the windows the test made and removes the key if the test run
 * brought it in. Host windows are collected in hosts_ as they are created, which is how TearDown
 * finds them.
 */
#include "saver_test.h"

namespace e2e {

namespace {

constexpr const char* kVendorKey = "Software\\Brintolle";
constexpr const char* kHostClass = "TolvenraTestHost";

// Default handling destroys the window on WM_CLOSE, so a host may be gone before TearDown, which
// therefore asks IsWindow first.
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

std::string HandleText(HWND window) { return std::to_string(HandleNumber(window)); }

std::string CreatedWindowsText(const SaverProcess& saver) {
    std::string text;
    // An empty class name prints as a placeholder: classes "A" and "" give "A (gone)".
    for (const CreatedWindow& c : saver.CreatedWindows())
        text += (text.empty() ? "" : " ") + (c.className.empty() ? "(gone)" : c.className);
    return text;
}

bool CreatedSaverWindow(const SaverProcess& saver, HWND window) {
    for (const CreatedWindow& c : saver.CreatedWindows())
        if (c.window == window && c.className == kSaverClass) return true;
    return false;
}

void SaverTest::SetUp() {
    const std::string saver = SaverPath();
    ASSERT_FALSE(saver.empty()) << "TOLVENRA_SCR names the built saver";
    ASSERT_NE(GetFileAttributesA(saver.c_str()), INVALID_FILE_ATTRIBUTES) << saver;
    // The saver creates its settings key when it loads the colours.
    vendorKeyExisted_ = KeyExists(HKEY_CURRENT_USER, kVendorKey);
    ASSERT_TRUE(MoveMouseTo(kAnchor.x, kAnchor.y)) << CursorPosition().x << "," << CursorPosition().y;
    ASSERT_TRUE(AllTopLevelSaverWindows(kFullScreenTitle).empty()) << "a saver of an earlier test runs";
}

void SaverTest::TearDown() {
    // The test's windows go with it, so that the next test starts on a bare screen.
    for (HWND window : hosts_)
        if (IsWindow(window)) DestroyWindow(window);
    PumpFor(0);
    // A key that was there before the test is left alone, with whatever settings it holds.
    if (!vendorKeyExisted_) {
        RegDeleteTreeA(HKEY_CURRENT_USER, kVendorKey);
        RegDeleteKeyA(HKEY_CURRENT_USER, kVendorKey);
    }
}

HWND SaverTest::SettledFullScreenWindow(SaverProcess& saver) {
    if (!saver.started()) return nullptr;
    const HWND window = saver.WaitForTopLevelWindow(kFullScreenTitle, kStartTimeout);
    if (window == nullptr) return nullptr;
    WaitUntil([&] { return GetForegroundWindow() == window; }, kStartTimeout);
    PumpFor(1000);
    return window;
}

HWND SaverTest::CreateHostWindow(int x, int y, int width, int height, bool visible) {
    // The static runs the registration once per process; registering the same class name again
    // would fail and yield 0.
    static const ATOM registered = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = HostWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kHostClass;
        return RegisterClassA(&wc);
    }();
    if (registered == 0) return nullptr;
    // A popup without a frame: its client area is the whole window.
    const HWND window =
        CreateWindowExA(0, kHostClass, "Tolvenra test host", WS_POPUP | (visible ? WS_VISIBLE : 0),
                        x, y, width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window != nullptr) hosts_.push_back(window);
    PumpFor(50);
    return window;
}

HWND SaverTest::StaleWindowHandle() {
    const HWND window = CreateHostWindow(0, 0, 10, 10, false);
    // The handle stays in hosts_, where TearDown's IsWindow check passes over it. DestroyWindow
    // works only on the thread that created the window.
    DestroyWindow(window);
    return window;
}

}  // namespace e2e
