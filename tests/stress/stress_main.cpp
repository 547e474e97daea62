#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "e2e/e2e_main.h"
#include "e2e/prefix_setup.h"
#include "stress_fixture.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], e2e::kReportFlagArgument) == 0) {
        BOOL running = FALSE;
        if (!SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0)) return -1;
        return running ? 1 : 0;
    }
    // Started by the system's fault filter as the debugger of a faulting
    // saver: count the fault and leave without attaching, so that the
    // filter lets the saver's own handler run.
    if (argc >= 2 && std::strcmp(argv[1], stress::kRecordFaultArgument) == 0) {
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kStandInKey, stress::kFaultRecord,
                        e2e::StandInRecord(stress::kFaultRecord) + 1);
        return 0;
    }
    // Wine starts the desktop with its first window call; until then the
    // cursor has no position to set or read.
    GetDesktopWindow();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
