// The saver started with /p HWND, as the Display control panel starts it
// inside its little monitor picture.
#include <windows.h>

#include <gtest/gtest.h>

#include "saver_test.h"

namespace e2e {
namespace {

// The test points and the expected rectangle assume that the host's client area starts at this
// screen position and has exactly this size.
constexpr int kHostX = 40, kHostY = 60, kHostWidth = 200, kHostHeight = 150;
constexpr LONG kPreviewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;

class Preview : public SaverTest {
protected:
    void SetUp() override {
        SaverTest::SetUp();
        host = CreateHostWindow(kHostX, kHostY, kHostWidth, kHostHeight);
        ASSERT_NE(host, nullptr);
    }

    // The preview once it is created and shown, or null.
    HWND WaitForPreview(const SaverProcess& saver) const {
        HWND preview = nullptr;
        // Also stops when the saver exits, so a crash at start does not use up the whole timeout.
        // WaitUntil pumps the host's messages meanwhile.
        WaitUntil([&] { return (preview = saver.ChildWindow(host, kPreviewTitle)) != nullptr ||
                               !saver.Running(); },
                  kStartTimeout);
        // Creation and showing are separate steps, so visibility gets a wait of its own, with the
        // full kStartTimeout again.
        if (preview == nullptr || !WaitUntil([&] { return IsWindowVisible(preview) != FALSE; }, kStartTimeout))
            return nullptr;
        return preview;
    }

    HWND host = nullptr;
};

TEST_F(Preview, FillsTheParentsClientAreaIgnoresInputAndEndsWithTheParent) {
    SaverProcess saver("/p " + HandleText(host));
    const HWND preview = WaitForPreview(saver);
    ASSERT_NE(preview, nullptr) << "no visible preview, exit code " << saver.ExitCode();

    EXPECT_EQ(GetWindowLongA(preview, GWL_STYLE), kPreviewStyle);
    EXPECT_EQ(GetWindowLongA(preview, GWL_EXSTYLE), 0);
    EXPECT_EQ(GetParent(preview), host);
    RECT placed = {};
    GetWindowRect(preview, &placed);
    // The RECT is passed as two points, which turns screen coordinates into host client
    // coordinates: a preview filling the client area goes from 40, 60, 240, 210 to 0, 0, 200, 150.
    MapWindowPoints(HWND_DESKTOP, host, reinterpret_cast<POINT*>(&placed), 2);
    const RECT expected = {0, 0, kHostWidth, kHostHeight};
    EXPECT_TRUE(EqualRect(&placed, &expected))
        << placed.left << "," << placed.top << " " << placed.right << "x" << placed.bottom;
    EXPECT_TRUE(AllTopLevelSaverWindows(kPreviewTitle).empty()) << "a top-level preview";
    EXPECT_TRUE(AllTopLevelSaverWindows(kFullScreenTitle).empty()) << "a full-screen window";

    // Real input over the preview, and input sent to it straight away.
    const POINT inside = {kHostX + 50, kHostY + 40};
    // The points are 90, 100 and 150, 130, both inside the host, which covers 40 to 240 across and
    // 60 to 210 down.
    ASSERT_TRUE(MoveMouseTo(inside.x, inside.y));
    ASSERT_TRUE(MoveMouseTo(inside.x + 60, inside.y + 30));
    PressMouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    PressMouseButton(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    PressKey('A');
    // Posted messages go to the preview's queue whatever has the focus or lies under the cursor,
    // so they reach the window even if the real input went elsewhere.
    PostMessageA(preview, WM_KEYDOWN, 'A', 1);
    PostMessageA(preview, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(preview, WM_ACTIVATEAPP, 0, 0);
    PumpFor(kStillRunningWait);
    ASSERT_TRUE(saver.Running()) << "input ended the preview, code " << saver.ExitCode();
    EXPECT_TRUE(IsWindow(preview));

    // Destroying a parent destroys its child windows too; the saver has to end on that alone, as
    // no close request is sent.
    DestroyWindow(host);
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout)) << "the preview outlived its parent";
    EXPECT_EQ(saver.ExitCode(), 0u);
}

// Wine gives a child window of another process nothing to paint on, so the
// drawing of a preview shows only in a parent whose children are windows of
// their own: the desktop window. There the preview covers the screen.
using PreviewInTheDesktop = SaverTest;

TEST_F(PreviewInTheDesktop, DrawsCentredFiguresAndEndsOnACloseRequest) {
    SaverProcess saver("/p " + HandleText(GetDesktopWindow()));
    HWND preview = nullptr;
    // A child of the desktop is a top-level window to EnumWindows, so TopLevelWindow finds it
    // although its style has WS_CHILD.
    WaitUntil([&] { return (preview = saver.TopLevelWindow(kPreviewTitle)) != nullptr && IsWindowVisible(preview); },
              kStartTimeout);
    ASSERT_NE(preview, nullptr) << "exit code " << saver.ExitCode();
    ASSERT_TRUE(IsWindowVisible(preview));
    EXPECT_EQ(GetWindowLongA(preview, GWL_STYLE), kPreviewStyle);
    const RECT screen = ScreenRect();
    RECT placed = {};
    GetWindowRect(preview, &placed);
    EXPECT_TRUE(EqualRect(&placed, &screen));

    const Ink ink = WaitForInk(screen, 200, 6000);
    ASSERT_GE(ink.count, 200) << "nothing drawn in the preview after six seconds";
    // The centre of the ink may be off by three pixels: on a screen 800 wide, 397 to 403 passes.
    EXPECT_NEAR(ink.centreX, screen.right / 2, 3.0);
    EXPECT_NEAR(ink.centreY, screen.bottom / 2, 3.0);

    PressKey('A');
    ASSERT_TRUE(MoveMouseTo(kAnchor.x + 40, kAnchor.y + 40));
    PressMouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    PumpFor(kStillRunningWait);
    ASSERT_TRUE(saver.Running()) << "input ended the preview, code " << saver.ExitCode();

    // The desktop cannot be destroyed like the host in the other tests, so the end is asked for
    // with WM_CLOSE.
    PostMessageA(preview, WM_CLOSE, 0, 0);
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout)) << "a close request did not end the preview";
    EXPECT_EQ(saver.ExitCode(), 0u);
}

TEST_F(Preview, FullScreenStillStartsWhileAPreviewRuns) {
    SaverProcess preview("/p " + HandleText(host));
    // The preview has to be up first, or the test would not cover two savers running together.
    ASSERT_NE(WaitForPreview(preview), nullptr) << "exit code " << preview.ExitCode();

    SaverProcess saver("/s");
    ASSERT_NE(SettledFullScreenWindow(saver), nullptr) << "exit code " << saver.ExitCode();
    PressKey(VK_SHIFT);
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout));
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_TRUE(preview.Running()) << "the full-screen run took the preview with it";

    DestroyWindow(host);
    ASSERT_TRUE(preview.WaitForExit(kExitTimeout));
    EXPECT_EQ(preview.ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
