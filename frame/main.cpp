#include <windows.h>

#include "frame/run_modes.h"

// The start-up code's arguments are not used: the entry reads the command
// line itself, as Windows passes it.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { EntryFromCommandLine(); }
