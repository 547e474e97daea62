// Preview parents that die under the saver: while it draws, and at every
// moment of its start.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "stress_fixture.h"

namespace stress {
namespace {

using e2e::SaverProcess;

constexpr int kHostWidth = 160, kHostHeight = 120;

class DyingParent : public StressTest {
protected:
    // A preview's exit codes: 0 when it ran, -1 when its parent was gone first.
    static bool FramesExitCode(DWORD code) { return code == 0 || code == e2e::kExitCannotRun; }

    static bool NoSaverWindowLeft() {
        return e2e::AllTopLevelSaverWindows(e2e::kPreviewTitle).empty() &&
               e2e::AllTopLevelSaverWindows(e2e::kFullScreenTitle).empty();
    }

    // Where each saver window of the process stands now, for failures.
    static std::string SaverWindowsOf(const SaverProcess& saver) {
        std::string text;
        for (const e2e::CreatedWindow& c : saver.CreatedWindows()) {
            if (c.className != e2e::kSaverClass) continue;
            char title[32] = {};
            GetWindowTextA(c.window, title, sizeof title);
            text += " [" + e2e::HandleText(c.window) + (IsWindow(c.window) ? " alive" : " gone") + " \"" + title +
                    "\" parent " + e2e::HandleText(GetParent(c.window)) + " under " +
                    e2e::HandleText(GetAncestor(c.window, GA_PARENT)) +
                    (GetWindowLongA(c.window, GWL_STYLE) & WS_CHILD ? " child" : " not a child") +
                    (IsWindowVisible(c.window) ? " visible]" : " hidden]");
        }
        return text.empty() ? " none" : text;
    }

    HWND WaitForPreview(const SaverProcess& saver, HWND host) {
        HWND preview = nullptr;
        WaitUntil([&] { return (preview = saver.ChildWindow(host, e2e::kPreviewTitle)) != nullptr ||
                               !saver.Running(); },
                  e2e::kStartTimeout);
        return preview;
    }
};

TEST_F(DyingParent, WhileThePreviewDrawsEndsItWithZero) {
    const HWND host = CreateHostWindow(40, 60, kHostWidth, kHostHeight);
    ASSERT_NE(host, nullptr);
    SaverProcess saver("/p " + e2e::HandleText(host));
    const HWND preview = WaitForPreview(saver, host);
    ASSERT_NE(preview, nullptr) << "no preview, exit code " << saver.ExitCode();
    PumpFor(3500);  // three ticks
    ASSERT_TRUE(saver.Running()) << "the preview ended by itself, code " << saver.ExitCode();

    DestroyWindow(host);
    ASSERT_TRUE(saver.WaitForExit(e2e::kExitTimeout)) << "the preview outlived its parent";
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_FALSE(IsWindow(preview));
    EXPECT_TRUE(NoSaverWindowLeft());
}

TEST_F(DyingParent, AtAnyMomentOfTheStartEndsCleanly) {
    // How long a preview takes to come up here; the parent then dies at
    // delays spread over that time and a little beyond, so that some runs
    // find it gone, some see it die between the check and the creation, and
    // some are already drawing.
    DWORD startTime = 0;
    {
        const HWND host = CreateHostWindow(40, 60, kHostWidth, kHostHeight);
        ASSERT_NE(host, nullptr);
        const DWORD start = GetTickCount();
        SaverProcess saver("/p " + e2e::HandleText(host));
        ASSERT_NE(WaitForPreview(saver, host), nullptr) << "exit code " << saver.ExitCode();
        startTime = GetTickCount() - start;
        DestroyWindow(host);
        ASSERT_TRUE(saver.WaitForExit(e2e::kExitTimeout));
        ASSERT_EQ(saver.ExitCode(), 0u);
    }

    // The spread must reach both sides of the start however busy the
    // machine is, so its ends do not hang on the clock: the first parent is
    // gone before the saver starts, the last ones die only once the preview
    // is drawing.
    constexpr int kRuns = 24, kDrawingRuns = 4;
    int ran = 0, refused = 0;
    for (int run = 0; run < kRuns; ++run) {
        const bool drawing = run >= kRuns - kDrawingRuns;
        const DWORD delay = startTime * run / (kRuns - kDrawingRuns);
        SCOPED_TRACE(run == 0   ? std::string("parent destroyed before the start")
                     : drawing ? std::string("parent destroyed once the preview draws")
                               : "parent destroyed " + std::to_string(delay) + " ms after the start");
        const HWND host = CreateHostWindow(40, 60, kHostWidth, kHostHeight);
        ASSERT_NE(host, nullptr);
        if (run == 0) DestroyWindow(host);
        SaverProcess saver("/p " + e2e::HandleText(host));
        ASSERT_TRUE(saver.started());
        if (drawing) {
            EXPECT_NE(WaitForPreview(saver, host), nullptr) << "exit code " << saver.ExitCode();
        } else {
            PumpFor(delay);
        }
        if (run != 0) DestroyWindow(host);
        ASSERT_TRUE(saver.WaitForExit(e2e::kExitTimeout)) << "still running without its parent; created "
                                                           << e2e::CreatedWindowsText(saver) << "; saver windows"
                                                           << SaverWindowsOf(saver) << "; host " << e2e::HandleText(host);
        const DWORD code = saver.ExitCode();
        EXPECT_TRUE(FramesExitCode(code)) << "exit code 0x" << std::hex << code;
        EXPECT_TRUE(NoSaverWindowLeft());
        (code == 0 ? ran : refused) += 1;
    }
    std::printf("[ preview  ] start takes %lu ms; %d runs: %d ended with 0, %d with -1\n", startTime, kRuns, ran,
                refused);
    // The spread has to reach both sides of the start.
    EXPECT_GT(ran, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace stress
