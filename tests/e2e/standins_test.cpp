// The stand-ins themselves, loaded into the test: the saver finds them only
// under the system's undecorated names, and the tests read what they record.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "saver_test.h"

namespace e2e {
namespace {

using StandIns = SaverTest;

TEST_F(StandIns, PasswordCheckAnswersAsOrderedAndRecordsTheCall) {
    const HMODULE library = LoadLibraryA(PathFromEnvironment("TOLVENRA_PASSWORD_CPL").c_str());
    ASSERT_NE(library, nullptr);
    using Verify = BOOL(WINAPI*)(HWND);
    const auto verify = reinterpret_cast<Verify>(
        reinterpret_cast<void*>(GetProcAddress(library, "VerifyScreenSavePwd")));
    ASSERT_NE(verify, nullptr) << "no undecorated VerifyScreenSavePwd";
    const HWND window = CreateHostWindow(0, 0, 10, 10, false);
    WriteDword(HKEY_CURRENT_USER, kStandInKey, "Answer", 7);
    const DWORD before = GetTickCount();
    EXPECT_EQ(verify(window), 7);
    EXPECT_EQ(verify(window), 7);
    EXPECT_EQ(StandInRecord("Calls"), 2u);
    EXPECT_EQ(StandInRecord("Window"), HandleNumber(window));
    EXPECT_EQ(StandInRecord("Running"), 0u) << "this process never raised the flag";
    EXPECT_LT(StandInRecord("Tick") - before, 5000u);
    FreeLibrary(library);
}

TEST_F(StandIns, PasswordChangeRecordsItsArguments) {
    // Wine has an MPR.DLL of its own, with a do-nothing PwdChangePasswordA,
    // and loads it for any path by that name; a copy under another name is
    // loaded as it is.
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string copy = std::string(temp) + "tolvenra-mpr-standin.dll";
    ASSERT_TRUE(CopyFileA(PathFromEnvironment("TOLVENRA_MPR_DLL").c_str(), copy.c_str(), FALSE));
    const HMODULE library = LoadLibraryA(copy.c_str());
    ASSERT_NE(library, nullptr);
    using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
    const auto change = reinterpret_cast<Change>(
        reinterpret_cast<void*>(GetProcAddress(library, "PwdChangePasswordA")));
    ASSERT_NE(change, nullptr) << "no undecorated PwdChangePasswordA";
    const HWND owner = CreateHostWindow(0, 0, 10, 10, false);
    change("TEST", owner, 3, 4);
    EXPECT_EQ(StandInRecord("ChangeCalls"), 1u);
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kStandInKey, "Provider").value_or(""), "TEST");
    EXPECT_EQ(StandInRecord("Owner"), HandleNumber(owner));
    EXPECT_EQ(StandInRecord("Word3"), 3u);
    EXPECT_EQ(StandInRecord("Word4"), 4u);
    FreeLibrary(library);
    DeleteFileA(copy.c_str());
}

}  // namespace
}  // namespace e2e
