#pragma once

// Character steppers for the command-line tests, in place of CharNextA.

// A single-byte code page: every byte is a character.
inline const char* ByteStep(const char* p) { return *p != '\0' ? p + 1 : p; }

// Code page 932's shape: 0x81-0x9F and 0xE0-0xFC lead a two-byte
// character. A lead byte right before the NUL is one step on its own, so the
// stepper never runs past the end.
inline bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline const char* DoubleByteStep(const char* p) {
    if (*p == '\0') return p;
    if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') return p + 2;
    return p + 1;
}
