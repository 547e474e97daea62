// A quit message from another process: it must not get past the password,
// and without one it ends the run as it always has.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "stress_fixture.h"

namespace stress {
namespace {

using e2e::SaverProcess;

// Nonzero on purpose: a quit's wParam becomes the exit code, so 7 shows that the outside quit
// ended the run, while an accepted password gives 0.
constexpr WPARAM kOutsideCode = 7;

// Both posts reach the queue of the window's thread, but by different routes: the first arrives
// with a null window handle, the second names the window. A message loop that filters or tests the
// handle could treat them differently. The window must still exist, as the thread id is taken from
// it.
void PostQuitBothWays(HWND window) {
    PostThreadMessageA(GetWindowThreadProcessId(window, nullptr), WM_QUIT, kOutsideCode, 0);
    PostMessageA(window, WM_QUIT, kOutsideCode, 0);
}

using OutsideQuit = StressTest;

TEST_F(OutsideQuit, DoesNotEndAProtectedRunThatAnAcceptedPasswordThenEnds) {
    UseWin98For("Tolvenra.scr");
    ProtectWithStandIn();
    if (HasFatalFailure()) return;
    Order("Answer", 1);
    SaverProcess saver("/s");
    const HWND window = SettledFullScreenWindow(saver);
    ASSERT_NE(window, nullptr) << "exit code " << saver.ExitCode();
    ASSERT_EQ(e2e::ScreenSaverRunningFlag(), 1);

    PostQuitBothWays(window);
    PumpFor(e2e::kStillRunningWait);
    // The second pair finds a run that has already had to deal with one, so holding out only once
    // is not enough to pass.
    PostQuitBothWays(window);
    PumpFor(e2e::kStillRunningWait);
    ASSERT_TRUE(saver.Running()) << "an outside quit ended a protected run, code " << saver.ExitCode();
    EXPECT_EQ(saver.TopLevelWindow(e2e::kFullScreenTitle), window);
    // No call to the verifier yet: the quits must not open the prompt as input does. With Answer
    // already at 1, a prompt could have ended the run.
    EXPECT_EQ(e2e::StandInRecord("Calls"), 0u);
    EXPECT_EQ(e2e::ScreenSaverRunningFlag(), 1);

    // Real input now brings the prompt, which accepts. The exit code must then be 0 and not the 7
    // carried by the four quits before it.
    e2e::PressKey(VK_SHIFT);
    ASSERT_TRUE(saver.WaitForExit(e2e::kExitTimeout)) << "calls " << e2e::StandInRecord("Calls");
    EXPECT_EQ(saver.ExitCode(), 0u) << "the outside quit's code came through";
    EXPECT_EQ(e2e::StandInRecord("Calls"), 1u);
    EXPECT_EQ(e2e::ScreenSaverRunningFlag(), 0);
}

struct Unprotected {
    const char* name;
    bool win98;
    std::function<void(HWND)> post;
};
// GoogleTest finds this by the argument's type and uses it in its messages; without it a parameter
// is shown as raw bytes.
void PrintTo(const Unprotected& u, std::ostream* out) { *out << u.name; }

class OutsideQuitUnprotected : public StressTest, public testing::WithParamInterface<Unprotected> {};

TEST_P(OutsideQuitUnprotected, EndsTheRunWithTheQuitsCode) {
    // Only the reported version changes here, without ProtectWithStandIn, so the third case shows
    // that Windows 98 alone does not hold off a quit.
    if (GetParam().win98) UseWin98For("Tolvenra.scr");
    SaverProcess saver("/s");
    const HWND window = SettledFullScreenWindow(saver);
    ASSERT_NE(window, nullptr) << "exit code " << saver.ExitCode();
    GetParam().post(window);
    ASSERT_TRUE(saver.WaitForExit(e2e::kExitTimeout)) << "an outside quit no longer ends the run";
    EXPECT_EQ(saver.ExitCode(), kOutsideCode);
}

// The names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Posts, OutsideQuitUnprotected,
    testing::Values(
        Unprotected{"ToTheThread", false,
                    [](HWND w) { PostThreadMessageA(GetWindowThreadProcessId(w, nullptr), WM_QUIT, kOutsideCode, 0); }},
        Unprotected{"ToTheWindow", false, [](HWND w) { PostMessageA(w, WM_QUIT, kOutsideCode, 0); }},
        Unprotected{"ToTheThreadOnWin98WithoutPassword", true,
                    [](HWND w) { PostThreadMessageA(GetWindowThreadProcessId(w, nullptr), WM_QUIT, kOutsideCode, 0); }}),
    [](const testing::TestParamInfo<Unprotected>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace stress
