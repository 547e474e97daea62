#pragma once
#include <cstdint>

// The number in a dialog field, read as the system documents GetDlgItemInt
// for unsigned numbers: leading blanks skipped, then decimal digits up to
// the first other character. No sign is read, so "-5" is no number; no
// digits, or a value above 4294967295, give 0.
std::uint32_t UnsignedFieldNumber(const char* text);
