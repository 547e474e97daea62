/*
 * Prepares the system for a stress test and undoes it afterwards, with each change held by a
 * member that TearDown resets. SetUp enters the test program itself as the system's fault
 * debugger; started that way, it adds one to a registry count, which TearDown compares with
 * expectedFaults. UseWin98For and ProtectWithStandIn are optional and belong before the start of
 * the saver. PostInputStorm uses none of this state and needs only a window.
 */
#include "stress_fixture.h"

namespace stress {

namespace {

constexpr const char* kAeDebugKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug";
constexpr const char* kDesktopKey = "Control Panel\\Desktop";

}  // namespace

void StressTest::SetUp() {
    e2e::SaverTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this check the
    // debugger entry would be written for a broken fixture.
    if (HasFatalFailure()) return;
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    debugger_ = std::make_unique<e2e::ScopedValue>(HKEY_LOCAL_MACHINE, kAeDebugKey, "Debugger");
    autoStart_ = std::make_unique<e2e::ScopedValue>(HKEY_LOCAL_MACHINE, kAeDebugKey, "Auto");
    // The quotes keep a path with spaces in one piece. The system fills in the two numbers, the
    // process id and an event handle; main looks only at the argument before them.
    debugger_->SetString("\"" + std::string(self) + "\" " + kRecordFaultArgument + " %ld %ld");
    autoStart_->SetString("1");  // no "do you want to debug" box first
}

void StressTest::TearDown() {
    // Read before anything is undone, and with EXPECT, so that a wrong count still lets the
    // cleanup below run.
    EXPECT_EQ(e2e::StandInRecord(kFaultRecord), expectedFaults) << "faults of the saver";
    // Set only at the end of ProtectWithStandIn, so tests without protection leave the system's
    // flag alone.
    if (usePassword_ != nullptr) {
        // A saver that left the flag up must not spoil the next test.
        UINT previous = 0;
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, &previous, 0);
    }
    password_.reset();
    usePassword_.reset();
    // The value goes before the key that contains it.
    version_.reset();
    appKey_.reset();
    autoStart_.reset();
    debugger_.reset();
    e2e::SaverTest::TearDown();
}

void StressTest::UseWin98For(const std::string& programFileName) {
    const std::string key = "Software\\Wine\\AppDefaults\\" + programFileName;
    appKey_ = std::make_unique<e2e::ScopedKey>(HKEY_CURRENT_USER, key);
    version_ = std::make_unique<e2e::ScopedValue>(HKEY_CURRENT_USER, key, "Version");
    version_->SetString("win98");
}

// An ASSERT here returns only to the caller, so a test must check HasFatalFailure before it goes
// on.
void StressTest::ProtectWithStandIn() {
    const std::string standIn = e2e::PathFromEnvironment("TOLVENRA_PASSWORD_CPL");
    ASSERT_NE(GetFileAttributesA(standIn.c_str()), INVALID_FILE_ATTRIBUTES) << standIn;
    ASSERT_EQ(e2e::ScreenSaverRunningFlag(), 0) << "the flag is up before the test";
    const std::string target = e2e::SystemDirectoryForThisBitness() + "\\PASSWORD.CPL";
    // Wine has no PASSWORD.CPL: one there is left over from an interrupted run.
    DeleteFileA(target.c_str());
    password_ = std::make_unique<e2e::InstalledFile>(standIn, target);
    ASSERT_TRUE(password_->installed()) << target;
    // The setting comes last, so protection is never switched on without a verifier in place.
    usePassword_ = std::make_unique<e2e::ScopedValue>(HKEY_CURRENT_USER, kDesktopKey, "ScreenSaveUsePassword");
    usePassword_->SetDword(1);
}

void StressTest::Order(const char* name, DWORD value) {
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kStandInKey, name, value);
}

int PostInputStorm(HWND window, int messages) {
    struct Input {
        UINT message;
        WPARAM wParam;
    };
    // Taken in turn by i % 9: of 4000 messages the first four entries get 445 each and the other
    // five 444.
    static const Input kInputs[] = {
        {WM_KEYDOWN, 'A'},       {WM_MOUSEMOVE, 0},        {WM_LBUTTONDOWN, MK_LBUTTON},
        {WM_SYSKEYDOWN, VK_MENU}, {WM_RBUTTONDOWN, MK_RBUTTON}, {WM_ACTIVATEAPP, 0},
        {WM_MBUTTONDOWN, MK_MBUTTON}, {WM_KEYDOWN, VK_SPACE}, {WM_POWERBROADCAST, 0},
    };
    int posted = 0;
    for (int i = 0; i < messages; ++i) {
        const Input& input = kInputs[i % (sizeof kInputs / sizeof kInputs[0])];
        // A failed post is neither repeated nor ends the loop; it only lowers the result. The
        // position in lParam goes with every message, including those that are not mouse input.
        if (PostMessageA(window, input.message, input.wParam, MAKELPARAM(i % 500, i % 300))) ++posted;
        // Now and then the cursor itself moves, well past the threshold.
        if (i % 64 == 0) e2e::MoveMouseTo(e2e::kAnchor.x + (i / 64) % 40, e2e::kAnchor.y + (i / 64) % 25);
    }
    return posted;
}

}  // namespace stress
