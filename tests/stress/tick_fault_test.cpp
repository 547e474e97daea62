// A fault inside a tick, in the test build of the saver that faults on
// request: the guard ends the run with -1 and lowers the flag it raised.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "stress_fixture.h"

namespace stress {
namespace {

using e2e::SaverProcess;

constexpr const char* kFaultVariable = "TOLVENRA_FAULT_IN_TICK";

class TickFault : public StressTest {
protected:
    void SetUp() override {
        StressTest::SetUp();
        if (HasFatalFailure()) return;
        program = e2e::PathFromEnvironment("TOLVENRA_FAULT_SCR");
        ASSERT_NE(GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES) << program;
        UseWin98For("TolvenraFaultTest.scr");
        ProtectWithStandIn();
    }
    void TearDown() override {
        SetEnvironmentVariableA(kFaultVariable, nullptr);
        StressTest::TearDown();
    }
    std::string program;
};

TEST_F(TickFault, EndsTheRunWithMinusOneAndLowersTheFlag) {
    expectedFaults = 1;
    SetEnvironmentVariableA(kFaultVariable, "1");  // the saver inherits it
    SaverProcess saver("/s", program);
    SetEnvironmentVariableA(kFaultVariable, nullptr);
    ASSERT_NE(saver.WaitForTopLevelWindow(e2e::kFullScreenTitle, e2e::kStartTimeout), nullptr)
        << "exit code " << saver.ExitCode();
    // The first tick comes a second after the window; a reading that ends
    // while the saver still runs was taken before the fault.
    const int flagDuringRun = e2e::ScreenSaverRunningFlag();
    if (saver.Running()) {
        EXPECT_EQ(flagDuringRun, 1) << "the protected run did not raise the flag";
    }

    ASSERT_TRUE(saver.WaitForExit(10000)) << "hangs after the fault";
    EXPECT_EQ(saver.ExitCode(), e2e::kExitCannotRun);
    EXPECT_EQ(e2e::StandInRecord(kFaultRecord), 1u) << "the run did not end through a fault";
    EXPECT_EQ(e2e::ScreenSaverRunningFlag(), 0) << "the fault left the flag up";
    EXPECT_EQ(e2e::StandInRecord("Calls"), 0u);
}

TEST_F(TickFault, UnaskedTheSameBuildTicksOnAndEndsWithZero) {
    SaverProcess saver("/s", program);
    ASSERT_NE(SettledFullScreenWindow(saver), nullptr) << "exit code " << saver.ExitCode();
    PumpFor(1500);  // past the first ticks
    ASSERT_TRUE(saver.Running()) << "exit code " << saver.ExitCode();
    Order("Answer", 1);
    e2e::PressKey(VK_SHIFT);
    ASSERT_TRUE(saver.WaitForExit(e2e::kExitTimeout));
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_EQ(e2e::ScreenSaverRunningFlag(), 0);
}

}  // namespace
}  // namespace stress
