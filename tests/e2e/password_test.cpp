// The saver on the Windows 9x family: Wine reports Windows 98 to it, and
// stand-ins play the system's password libraries.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "saver_test.h"

namespace e2e {
namespace {

constexpr const char* kDesktopKey = "Control Panel\\Desktop";
constexpr const char* kUsePassword = "ScreenSaveUsePassword";
constexpr const char* kAeDebugKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug";

class Win9x : public SaverTest {
protected:
    void SetUp() override {
        SaverTest::SetUp();
        if (HasFatalFailure()) return;
        passwordStandIn = PathFromEnvironment("TOLVENRA_PASSWORD_CPL");
        mprStandIn = PathFromEnvironment("TOLVENRA_MPR_DLL");
        ASSERT_NE(GetFileAttributesA(passwordStandIn.c_str()), INVALID_FILE_ATTRIBUTES) << passwordStandIn;
        ASSERT_NE(GetFileAttributesA(mprStandIn.c_str()), INVALID_FILE_ATTRIBUTES) << mprStandIn;
        ASSERT_EQ(ScreenSaverRunningFlag(), 0) << "the flag is up before the test";
        // Wine has no PASSWORD.CPL: one in the system directory is left over
        // from an interrupted run.
        DeleteFileA((SystemDirectoryForThisBitness() + "\\PASSWORD.CPL").c_str());

        appDefaults.SetString("win98");
        // Wine has an MPR.DLL of its own and prefers it unless told otherwise.
        mprOrder.SetString("native,builtin");
    }

    void TearDown() override {
        // A saver that left the flag up must not spoil the next test.
        UINT previous = 0;
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, &previous, 0);
        SaverTest::TearDown();
    }

    void InstallPasswordStandIn() {
        password = std::make_unique<InstalledFile>(passwordStandIn,
                                                   SystemDirectoryForThisBitness() + "\\PASSWORD.CPL");
        ASSERT_TRUE(password->installed()) << password->path();
    }
    void InstallMprStandIn() {
        mpr = std::make_unique<InstalledFile>(mprStandIn, SystemDirectoryForThisBitness() + "\\MPR.DLL");
        ASSERT_TRUE(mpr->installed()) << mpr->path();
    }
    static void Order(const char* name, DWORD value) {
        WriteDword(HKEY_CURRENT_USER, kStandInKey, name, value);
    }

    std::string passwordStandIn, mprStandIn;
    ScopedKey appKey{HKEY_CURRENT_USER, kSaverAppDefaults};
    ScopedValue appDefaults{HKEY_CURRENT_USER, kSaverAppDefaults, "Version"};
    ScopedValue mprOrder{HKEY_CURRENT_USER, std::string(kSaverAppDefaults) + "\\DllOverrides", "mpr"};
    ScopedValue usePassword{HKEY_CURRENT_USER, kDesktopKey, kUsePassword};
    std::unique_ptr<InstalledFile> password, mpr;
};

struct Setting {
    const char* name;
    std::function<void(ScopedValue&)> apply;
};
void PrintTo(const Setting& s, std::ostream* out) { *out << s.name; }
std::string NameOf(const testing::TestParamInfo<Setting>& param) {
    std::string name;
    for (const char* c = param.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

class ProtectionOff : public Win9x, public testing::WithParamInterface<Setting> {};

TEST_P(ProtectionOff, InputEndsTheRunWithoutAPromptAndTheFlagStaysDown) {
    GetParam().apply(usePassword);
    InstallPasswordStandIn();
    SaverProcess saver("/s");
    ASSERT_NE(SettledFullScreenWindow(saver), nullptr) << "exit code " << saver.ExitCode();
    EXPECT_EQ(ScreenSaverRunningFlag(), 0) << "the flag is up without protection";
    PressKey(VK_SHIFT);
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout)) << "calls " << StandInRecord("Calls");
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_EQ(StandInRecord("Calls"), 0u) << "asked for a password";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ProtectionOff,
    testing::Values(Setting{"missing", [](ScopedValue& v) { v.Remove(); }},
                    Setting{"DWORD 0", [](ScopedValue& v) { v.SetDword(0); }},
                    Setting{"five bytes", [](ScopedValue& v) { v.Set(REG_BINARY, {1, 1, 1, 1, 1}); }}),
    NameOf);

TEST_F(Win9x, RefusedPasswordKeepsTheRunAndAnAcceptedOneEndsIt) {
    usePassword.SetDword(1);
    InstallPasswordStandIn();
    Order("Answer", 0);
    // A close request right behind the refusal, as from a user who keeps
    // typing: inside the 200 ms after a prompt it must not prompt again.
    Order("CloseOnAnswer", 1);
    SaverProcess saver("/s");
    const HWND window = SettledFullScreenWindow(saver);
    ASSERT_NE(window, nullptr) << "exit code " << saver.ExitCode();
    EXPECT_EQ(ScreenSaverRunningFlag(), 1) << "the flag is down during a protected run";

    PressKey(VK_SHIFT);
    ASSERT_TRUE(WaitUntil([] { return StandInRecord("Calls") >= 1; }, kExitTimeout)) << "no prompt";
    EXPECT_EQ(StandInRecord("Window"), HandleNumber(window));
    EXPECT_EQ(StandInRecord("Running"), 1u) << "the flag was down at the prompt";
    PumpFor(kStillRunningWait);
    ASSERT_TRUE(saver.Running()) << "a refused password ended the run, code " << saver.ExitCode();
    EXPECT_EQ(StandInRecord("Calls"), 1u) << "prompted again within 200 ms of the refusal";
    EXPECT_EQ(saver.TopLevelWindow(kFullScreenTitle), window);

    // Later input prompts again; any nonzero answer lets the run end.
    Order("CloseOnAnswer", 0);
    Order("Answer", 2);
    PressMouseButton(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout)) << "calls " << StandInRecord("Calls");
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_EQ(StandInRecord("Calls"), 2u);
    EXPECT_EQ(ScreenSaverRunningFlag(), 0) << "the flag stayed up after the run";
}

class ProtectionOn : public Win9x, public testing::WithParamInterface<Setting> {};

TEST_P(ProtectionOn, InputAsksThePasswordFirst) {
    GetParam().apply(usePassword);
    InstallPasswordStandIn();
    Order("Answer", 1);
    SaverProcess saver("/s");
    const HWND window = SettledFullScreenWindow(saver);
    ASSERT_NE(window, nullptr) << "exit code " << saver.ExitCode();
    PressKey(VK_SHIFT);
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout)) << "calls " << StandInRecord("Calls");
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_EQ(StandInRecord("Calls"), 1u);
    EXPECT_EQ(StandInRecord("Window"), HandleNumber(window));
    EXPECT_EQ(StandInRecord("Running"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ProtectionOn,
    testing::Values(Setting{"text 1", [](ScopedValue& v) { v.SetString("1"); }},
                    Setting{"high byte", [](ScopedValue& v) { v.Set(REG_BINARY, {0, 0, 0, 1}); }}),
    NameOf);

TEST_F(Win9x, PasswordLibraryBesideTheSaverIsNotLoaded) {
    usePassword.SetDword(1);
    Order("Answer", 0);
    // A copy of the saver in a folder of its own, with a planted PASSWORD.CPL.
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "tolvenra-planted";
    CreateDirectoryA(folder.c_str(), nullptr);
    struct Cleanup {
        std::string folder;
        ~Cleanup() {
            DeleteFileA((folder + "\\Tolvenra.scr").c_str());
            DeleteFileA((folder + "\\PASSWORD.CPL").c_str());
            RemoveDirectoryA(folder.c_str());
        }
    } cleanup{folder};
    ASSERT_TRUE(CopyFileA(SaverPath().c_str(), (folder + "\\Tolvenra.scr").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(passwordStandIn.c_str(), (folder + "\\PASSWORD.CPL").c_str(), FALSE));

    SaverProcess saver("/s", folder + "\\Tolvenra.scr");
    ASSERT_NE(SettledFullScreenWindow(saver), nullptr) << "exit code " << saver.ExitCode();
    EXPECT_EQ(ScreenSaverRunningFlag(), 0);
    PressKey(VK_SHIFT);
    ASSERT_TRUE(saver.WaitForExit(kExitTimeout)) << "the planted library refused the close";
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_EQ(StandInRecord("Calls"), 0u) << "the planted library was asked";
}

TEST_F(Win9x, FaultInThePasswordCheckLowersTheFlagAndEndsWithMinusOne) {
    // What the system's fault filter does is the system's: with a debugger
    // to start, Wine starts winedbg (its default too when none is named) and
    // the process never comes back. A debugger that cannot start makes the
    // filter let the saver's own handler run, as a crash box closed by the
    // user does on Windows.
    ScopedValue debugger(HKEY_LOCAL_MACHINE, kAeDebugKey, "Debugger");
    ScopedValue autoStart(HKEY_LOCAL_MACHINE, kAeDebugKey, "Auto");
    debugger.SetString("tolvenra-no-such-debugger %ld %ld");
    autoStart.SetString("1");  // no "do you want to debug" box first
    usePassword.SetDword(1);
    InstallPasswordStandIn();
    Order("Fault", 1);
    SaverProcess saver("/s");
    ASSERT_NE(SettledFullScreenWindow(saver), nullptr) << "exit code " << saver.ExitCode();
    ASSERT_EQ(ScreenSaverRunningFlag(), 1);
    PressKey(VK_SHIFT);
    ASSERT_TRUE(saver.WaitForExit(10000)) << "hangs after the fault, calls " << StandInRecord("Calls");
    EXPECT_EQ(StandInRecord("Calls"), 1u);
    EXPECT_EQ(saver.ExitCode(), kExitCannotRun);
    EXPECT_EQ(ScreenSaverRunningFlag(), 0) << "the fault left the flag up";
}

TEST_F(Win9x, PasswordChangeRunsTheSystemDialogForTheOwner) {
    InstallMprStandIn();
    const HWND owner = CreateHostWindow(10, 10, 80, 80);
    const HWND front = CreateHostWindow(100, 10, 80, 80);
    const HWND stale = StaleWindowHandle();
    SetForegroundWindow(front);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == front; }, 2000));

    struct Case {
        std::string arguments;
        HWND expectedOwner;
    } cases[] = {
        {"/a " + HandleText(owner), owner},
        {"-A   " + HandleText(owner), owner},
        {"/a 0", front},  // no owner given: the window the user works in
        {"/a " + HandleText(stale), front},
        {"/a", front},
    };
    DWORD calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        SaverProcess saver(c.arguments);
        ASSERT_TRUE(saver.WaitForExit(kExitTimeout));
        EXPECT_EQ(saver.ExitCode(), 0u);
        EXPECT_EQ(StandInRecord("ChangeCalls"), ++calls);
        EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kStandInKey, "Provider").value_or("(none)"), "SCRSAVE");
        EXPECT_EQ(StandInRecord("Owner"), HandleNumber(c.expectedOwner));
        EXPECT_EQ(StandInRecord("Word3"), 0u);
        EXPECT_EQ(StandInRecord("Word4"), 0u);
    }
}

}  // namespace
}  // namespace e2e
