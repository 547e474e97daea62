#pragma once
#include <windows.h>

#include <cstdint>

// The process entry: finds the command tail, runs one mode, exits with its
// result. Never returns.
[[noreturn]] void EntryFromCommandLine();

// Records the instance and the platform family, then runs the mode the tail
// names under the fault guard. The result is the exit code.
std::int32_t DispatchRunMode(HINSTANCE instance, const char* commandTail);

std::int32_t StartPreview(const char* text);
std::int32_t ShowSettingsDialog(HWND owner);
std::int32_t StartPasswordChange(const char* text);
