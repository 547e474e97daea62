#pragma once
// The fixture every end-to-end test starts from.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop.h"
#include "prefix_setup.h"
#include "saver_process.h"

namespace e2e {

// Where the cursor stands when a saver starts; the saver takes it as its
// mouse anchor at window creation.
constexpr POINT kAnchor = {300, 200};

// Bounds on every wait: a saver that hangs fails its test.
constexpr DWORD kStartTimeout = 10000;
constexpr DWORD kExitTimeout = 5000;
// Long enough for a close request to come back through the saver's loop.
constexpr DWORD kStillRunningWait = 700;

class SaverTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits for the full-screen window of a saver started with /s, in front,
    // and gives it a second to settle. Null if it did not come up.
    HWND SettledFullScreenWindow(SaverProcess& saver);

    // A window of the test's own: a plain popup, white, with that client area.
    HWND CreateHostWindow(int x, int y, int width, int height, bool visible = true);
    // A handle that named a window once and names none now.
    HWND StaleWindowHandle();

private:
    bool vendorKeyExisted_ = false;
    std::vector<HWND> hosts_;
    ScopedKey standInKey_{HKEY_CURRENT_USER, kStandInKey};
};

std::string HandleText(HWND window);
// The classes of the windows the process created, "" when it created none.
std::string CreatedWindowsText(const SaverProcess& saver);
bool CreatedSaverWindow(const SaverProcess& saver, HWND window);

}  // namespace e2e
