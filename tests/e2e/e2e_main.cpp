#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "e2e_main.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], e2e::kReportFlagArgument) == 0) {
        BOOL running = FALSE;
        if (!SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0)) return -1;
        return running ? 1 : 0;
    }
    // Wine starts the desktop with its first window call; until then the
    // cursor has no position to set or read.
    GetDesktopWindow();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
