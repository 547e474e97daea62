#pragma once
// What every stress test of the built saver starts from: the end-to-end
// fixture, plus a debugger entry that counts the saver's faults, so that a
// crash cannot pass for an ordinary exit code.
#include <windows.h>

#include <memory>
#include <string>

#include "e2e/saver_test.h"

namespace stress {

using e2e::PumpFor;
using e2e::WaitUntil;

constexpr const char* kRecordFaultArgument = "--record-fault";
constexpr const char* kFaultRecord = "Faults";  // beside the stand-ins' records

class StressTest : public e2e::SaverTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Wine reports Windows 98 to the program of that file name.
    void UseWin98For(const std::string& programFileName);
    // Protection on, with the stand-in verifier in the system directory.
    void ProtectWithStandIn();
    static void Order(const char* name, DWORD value);

    DWORD expectedFaults = 0;

private:
    std::unique_ptr<e2e::ScopedValue> debugger_, autoStart_;
    std::unique_ptr<e2e::ScopedKey> appKey_;
    std::unique_ptr<e2e::ScopedValue> version_, usePassword_;
    std::unique_ptr<e2e::InstalledFile> password_;
};

// Input of every kind that ends a watching run, posted straight into the
// saver's queue, with real cursor moves among it. Gives the number of
// posts the system took.
int PostInputStorm(HWND window, int messages);

}  // namespace stress
