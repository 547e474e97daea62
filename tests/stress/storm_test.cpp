// Thousands of input messages at once: the run ends once, cleanly, and a
// prompt in progress keeps them all from counting.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "stress_fixture.h"

namespace stress {
namespace {

using e2e::SaverProcess;

// Below the 10,000 posted messages that Windows lets a queue hold by default, since the prompt
// test requires that every post is taken.
constexpr int kStormMessages = 4000;

// Goes through the creation reports, not the windows that exist now, so a second saver window that
// opened and closed again would still count. Each comparison adds 0 or 1.
int SaverWindowsCreated(const SaverProcess& saver) {
    int n = 0;
    for (const e2e::CreatedWindow& c : saver.CreatedWindows()) n += c.className == e2e::kSaverClass;
    return n;
}

using Storm = StressTest;

TEST_F(Storm, EndsTheRunOnceWithZeroAndLeavesNoWindow) {
    SaverProcess saver("/s");
    const HWND window = SettledFullScreenWindow(saver);
    ASSERT_NE(window, nullptr) << "exit code " << saver.ExitCode();

    // The saver may go away in the middle of the storm, and posts to a destroyed window fail. The
    // count can therefore fall short of 4000, and the test asks only that it is above 0.
    const int posted = PostInputStorm(window, kStormMessages);
    ASSERT_TRUE(saver.WaitForExit(e2e::kExitTimeout)) << "still running after " << posted << " inputs";
    PumpFor(200);  // the creation reports come in through this loop
    std::printf("[ storm    ] %d of %d messages taken before the saver was gone, exit code %lu\n", posted,
                kStormMessages, saver.ExitCode());
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_GT(posted, 0);
    EXPECT_EQ(SaverWindowsCreated(saver), 1) << e2e::CreatedWindowsText(saver);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(e2e::AllTopLevelSaverWindows(e2e::kFullScreenTitle).empty());
}

TEST_F(Storm, DuringAPromptPostsNothingAndTheRunGoesOn) {
    UseWin98For("Tolvenra.scr");
    ProtectWithStandIn();
    if (HasFatalFailure()) return;
    // The prompt stays open until the whole storm is in, however long
    // posting it takes on a busy machine.
    Order("Answer", 0);
    // The orders must stand before the key press opens the prompt: Answer 0 makes it a refusal,
    // and the hold keeps it open until Release becomes 1.
    Order("HoldUntilReleased", 1);
    Order("Release", 0);
    SaverProcess saver("/s");
    const HWND window = SettledFullScreenWindow(saver);
    ASSERT_NE(window, nullptr) << "exit code " << saver.ExitCode();
    ASSERT_EQ(e2e::ScreenSaverRunningFlag(), 1);

    e2e::PressKey(VK_SHIFT);
    // The storm may start only once the verifier has been called. Sent earlier, its first messages
    // would meet the watching run and open the prompt themselves.
    ASSERT_TRUE(WaitUntil([] { return e2e::StandInRecord("Calls") >= 1; }, e2e::kExitTimeout)) << "no prompt";
    const DWORD stormStart = GetTickCount();
    const int posted = PostInputStorm(window, kStormMessages);
    const DWORD stormTime = GetTickCount() - stormStart;
    // Given only after the last post, so no part of the storm can arrive after the prompt has
    // closed.
    Order("Release", 1);
    ASSERT_TRUE(WaitUntil([] { return e2e::StandInRecord("Pumped") != 0; }, e2e::kExitTimeout))
        << "the prompt never ended";
    const DWORD pumped = e2e::StandInRecord("Pumped");

    // Leaves the saver time to act on anything left over from the storm before the test checks
    // that it still runs and asked only once.
    PumpFor(e2e::kStillRunningWait);
    std::printf("[ storm    ] %d messages posted in %lu ms during the prompt, %lu dispatched by it, "
                "verifier calls %lu\n",
                posted, stormTime, pumped, e2e::StandInRecord("Calls"));
    ASSERT_TRUE(saver.Running()) << "the storm ended a refused run, code " << saver.ExitCode();
    EXPECT_EQ(posted, kStormMessages);
    // At least, not exactly: the prompt's loop may also dispatch messages that the storm did not
    // post, such as those from the real cursor moves.
    EXPECT_GE(pumped, static_cast<DWORD>(posted)) << "the storm was not handled inside the prompt";
    EXPECT_EQ(e2e::StandInRecord("Calls"), 1u) << "the storm asked for the password again";
    EXPECT_EQ(saver.TopLevelWindow(e2e::kFullScreenTitle), window);

    // The second prompt must neither wait nor refuse. Calls then ends at 2, one for the refusal
    // and one for the accepted password.
    Order("HoldUntilReleased", 0);
    Order("Answer", 1);
    e2e::PressKey(VK_SHIFT);
    ASSERT_TRUE(saver.WaitForExit(e2e::kExitTimeout)) << "calls " << e2e::StandInRecord("Calls");
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_EQ(e2e::StandInRecord("Calls"), 2u);
    EXPECT_EQ(e2e::ScreenSaverRunningFlag(), 0) << "the flag stayed up after the run";
}

}  // namespace
}  // namespace stress
