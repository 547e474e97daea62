// The saver started with /s, as Windows starts it when the machine is idle.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "saver_test.h"

namespace e2e {
namespace {

using FullScreen = SaverTest;

constexpr LONG kFullScreenStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

bool AllBlack(const Screenshot& shot) {
    for (std::uint32_t c : shot.pixels)
        if (c != 0) return false;
    return true;
}

TEST_F(FullScreen, TopmostWindowCoversTheScreenAndDrawsCentredFigures) {
    // A white window over the whole screen, topmost itself: the saver has to
    // come over it.
    const RECT screen = ScreenRect();
    const HWND underneath = CreateHostWindow(0, 0, screen.right, screen.bottom);
    ASSERT_NE(underneath, nullptr);
    SetWindowPos(underneath, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PumpFor(200);
    // Unless white really shows now, the wait for black further down would prove nothing about the
    // saver.
    ASSERT_EQ(CaptureScreen(screen).At(screen.right / 2, screen.bottom / 2), 0xFFFFFFu);

    SaverProcess saver("/s");
    ASSERT_TRUE(saver.started());
    const HWND window = saver.WaitForTopLevelWindow(kFullScreenTitle, kStartTimeout);
    ASSERT_NE(window, nullptr) << "exit code " << saver.ExitCode();
    // Found as soon as it exists; shown when its creation is over.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kStartTimeout));

    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), kFullScreenStyle);
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), WS_EX_TOPMOST);
    RECT placed = {};
    GetWindowRect(window, &placed);
    EXPECT_TRUE(EqualRect(&placed, &screen))
        << placed.left << "," << placed.top << " " << placed.right << "x" << placed.bottom;
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }, kStartTimeout));
    PumpFor(100);
    // SecondStartBringsTheFirstForwardAndLeaves expects the watch to list nothing; this checks
    // that it does notice a window when one is created.
    EXPECT_TRUE(CreatedSaverWindow(saver, window)) << "the window watch missed the saver's window";

    // Black all over before the first figure.
    EXPECT_TRUE(WaitUntil([&] { return AllBlack(CaptureScreen(screen)); }, 900))
        << "the white window shows";

    // The first figure of radius 0 draws nothing; from the second tick on
    // coloured figures pile up around the centre.
    const Ink ink = WaitForInk(screen, 200, 6000);
    // WaitForInk also returns at the timeout, with fewer pixels; past this line the bounds are
    // known to be set.
    ASSERT_GE(ink.count, 200) << "no figure after six seconds";
    const double centreX = screen.right / 2, centreY = screen.bottom / 2;
    EXPECT_NEAR(ink.centreX, centreX, 3.0);
    EXPECT_NEAR(ink.centreY, centreY, 3.0);
    // The mean can be central while the outline is not, so the middle of the box is checked as
    // well: bounds from 500 to 524 have their middle at 512, the centre of a screen 1024 wide.
    EXPECT_NEAR((ink.bounds.left + ink.bounds.right) / 2.0, centreX, 3.0);
    EXPECT_NEAR((ink.bounds.top + ink.bounds.bottom) / 2.0, centreY, 3.0);
    EXPECT_LT(ink.bounds.right - ink.bounds.left, screen.right) << "a figure in the first seconds is small";
    EXPECT_TRUE(saver.Running()) << "ended without input, code " << saver.ExitCode();

    PressKey(VK_SHIFT);
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout));
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_FALSE(IsWindow(window));
}

// One way to end the saver; name labels the case in messages and, stripped of spaces, in the test
// name.
struct Dismissal {
    const char* name;
    std::function<bool()> act;  // false when the input could not be given
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const Dismissal& d, std::ostream* out) { *out << d.name; }

// SaverTest is already a fixture, so only the parameter interface is added; TestWithParam would
// bring in a second testing::Test base.
class FullScreenInput : public SaverTest, public testing::WithParamInterface<Dismissal> {};

// Each case gets its own saver process. The check that it still runs comes right before the input,
// so that an earlier exit is not credited to the input.
TEST_P(FullScreenInput, EndsTheRunWithZero) {
    SaverProcess saver("/s");
    const HWND window = SettledFullScreenWindow(saver);
    ASSERT_NE(window, nullptr) << "exit code " << saver.ExitCode();
    ASSERT_TRUE(saver.Running());
    ASSERT_TRUE(GetParam().act());
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout)) << "still running after " << GetParam().name;
    EXPECT_EQ(saver.ExitCode(), 0u);
}

bool Key(WORD key) {
    PressKey(key);
    return true;
}
bool Button(DWORD down, DWORD up) {
    PressMouseButton(down, up);
    return true;
}
// Offsets count from kAnchor, not from the cursor's current place. The distance that matters is
// the sum of both axes: (-3, 2) counts as 3 + 2 = 5 and has to end the run, though the straight
// line is only about 3.6.
bool MoveBy(int dx, int dy) { return MoveMouseTo(kAnchor.x + dx, kAnchor.y + dy); }

INSTANTIATE_TEST_SUITE_P(
    Inputs, FullScreenInput,
    testing::Values(Dismissal{"key", [] { return Key('A'); }},
                    Dismissal{"system key", [] { return Key(VK_MENU); }},
                    Dismissal{"left button", [] { return Button(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }},
                    Dismissal{"right button", [] { return Button(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }},
                    Dismissal{"middle button", [] { return Button(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP); }},
                    Dismissal{"5 px across", [] { return MoveBy(5, 0); }},
                    Dismissal{"5 px up", [] { return MoveBy(0, -5); }},
                    Dismissal{"3 px left and 2 down", [] { return MoveBy(-3, 2); }}),
    [](const testing::TestParamInfo<Dismissal>& param) {
        // Test names may hold only letters, digits and underscores, so "3 px left and 2 down"
        // becomes 3pxleftand2down. The cast is there because isalnum is undefined for most
        // negative char values.
        std::string name;
        for (const char* c = param.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST_F(FullScreen, SmallMovesAddUpAgainstTheAnchorTakenAtCreation) {
    SaverProcess saver("/s");
    ASSERT_NE(SettledFullScreenWindow(saver), nullptr) << "exit code " << saver.ExitCode();

    // Four pixels from the anchor, in two ways, and a wheel turn: no end.
    ASSERT_TRUE(MoveMouseTo(kAnchor.x + 4, kAnchor.y));
    // That nothing ends can only be seen by waiting; the pause gives the saver time to react to
    // the move.
    PumpFor(kStillRunningWait);
    EXPECT_TRUE(saver.Running()) << "a move of 4 px ended the run";
    // 2 + 2 is again 4 from the anchor, but 6 + 2 = 8 from the cursor's last place, so a saver
    // that measured from move to move would end here.
    ASSERT_TRUE(MoveMouseTo(kAnchor.x - 2, kAnchor.y + 2));
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    SendInput(1, &wheel, sizeof wheel);
    PumpFor(kStillRunningWait);
    ASSERT_TRUE(saver.Running()) << "a move of 4 px or a wheel turn ended the run";

    // One pixel from where the cursor stands, five from the anchor.
    ASSERT_TRUE(MoveMouseTo(kAnchor.x - 3, kAnchor.y + 2));
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout)) << "5 px from the anchor did not end the run";
    EXPECT_EQ(saver.ExitCode(), 0u);
}

// The first saver has to be settled before the second starts, so that there is a window to bring
// forward.
TEST_F(FullScreen, SecondStartBringsTheFirstForwardAndLeaves) {
    SaverProcess first("/s");
    const HWND window = SettledFullScreenWindow(first);
    ASSERT_NE(window, nullptr) << "exit code " << first.ExitCode();

    SaverProcess second("/s");
    ASSERT_TRUE(second.WaitForExit(kExitTimeout));
    EXPECT_EQ(second.ExitCode(), 0u);
    PumpFor(100);
    EXPECT_EQ(CreatedWindowsText(second), "") << "the second start created windows";
    PumpFor(300);
    EXPECT_TRUE(first.Running());
    // Exactly one window, and the same handle: the first run was kept, not replaced.
    EXPECT_EQ(AllTopLevelSaverWindows(kFullScreenTitle), std::vector<HWND>{window});
    EXPECT_EQ(GetForegroundWindow(), window);

    PressKey(VK_SHIFT);
    ASSERT_TRUE(first.WaitForExit(kExitTimeout));
    EXPECT_EQ(first.ExitCode(), 0u);
}

// No key or mouse input is given here; losing the foreground alone has to end the run.
TEST_F(FullScreen, SwitchingToAnotherWindowEndsTheRun) {
    SaverProcess saver("/s");
    ASSERT_NE(SettledFullScreenWindow(saver), nullptr) << "exit code " << saver.ExitCode();
    const HWND other = CreateHostWindow(10, 10, 100, 100);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout)) << "still running behind another window";
    EXPECT_EQ(saver.ExitCode(), 0u);
}

}  // namespace
}  // namespace e2e
