#pragma once
#include <cstdint>

// Steps one character in the system's ANSI code page (CharNextA in the
// product): a double-byte character is one step; NUL stays where it is.
using CharStep = const char* (*)(const char*);

// The command tail: the command line less the program name and the
// separators (every byte up to 0x20) behind it.
const char* CommandTail(const char* commandLine, CharStep next);

enum class RunMode {
    Settings,        // no owner asked for
    SettingsOwned,   // 'C': owner from the text behind "C:", if any
    FullScreen,      // 'S'
    Preview,         // 'P' or 'L'
    PasswordChange,  // 'A', 9x family only
    Invalid,         // nothing runs; the process ends with -1
};

struct ModeChoice {
    RunMode mode;
    // Preview and PasswordChange: the text behind the letter and its blanks.
    // SettingsOwned: the text behind "C:", or null when no colon follows.
    const char* argument;
};

// Only the first byte that is not a blank, '-' or '/' decides.
ModeChoice ChooseRunMode(const char* tail, bool win9xFamily);

// Unsigned decimal digits, modulo 2^32; stops at the first non-digit.
std::uint32_t ParseDecimalHandle(const char* text);

constexpr std::int32_t kModeCannotRun = -1;
