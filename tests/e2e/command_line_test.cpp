// Command lines that name no mode the saver can run: it ends at once with
// -1 and creates no window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "saver_test.h"

namespace e2e {
namespace {

using CommandLine = SaverTest;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(CommandLine, WhatNoModeRunsEndsWithMinusOneAndNoWindow) {
    const HWND host = CreateHostWindow(10, 10, 50, 50);
    const HWND stale = StaleWindowHandle();
    ASSERT_TRUE(IsWindow(host));
    ASSERT_FALSE(IsWindow(stale));

    // {host} is a real window of this test, {stale} a handle that names none.
    const char* cases[] = {
        "/p",       "/p 0",  "/p:{host}", "/p {stale}", "/p abc", "/p\t{host}",
        "/x",       "/?",    "/1",
        "/a {host}",  // the password change is the 9x family's only
    };
    for (const char* pattern : cases) {
        const std::string arguments =
            Replace(Replace(pattern, "{host}", HandleText(host)), "{stale}", HandleText(stale));
        SCOPED_TRACE(arguments);
        SaverProcess saver(arguments);
        ASSERT_TRUE(saver.started());
        ASSERT_TRUE(saver.WaitForExit(kExitTimeout)) << "still running";
        EXPECT_EQ(saver.ExitCode(), kExitCannotRun);
        PumpFor(50);
        EXPECT_EQ(CreatedWindowsText(saver), "");
        EXPECT_EQ(FindWindowExA(host, nullptr, kSaverClass, nullptr), nullptr);
    }
}

}  // namespace
}  // namespace e2e
