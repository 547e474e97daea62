/*
 * Turns a raw command line into a run mode and its argument. CommandTail drops the program name,
 * ChooseRunMode reads the mode letter, and ParseDecimalHandle turns digits into a number. Returned
 * text pointers point into the caller's string, which must outlive them.
 */
#include "frame/command_line.h"

namespace {

// NUL is excluded, so the skipping loop in CommandTail stops at the end.
bool IsSeparatorForEntry(char c) { return c != '\0' && static_cast<unsigned char>(c) <= 0x20; }
bool IsNameByte(char c) { return static_cast<unsigned char>(c) > 0x20; }

}  // namespace

const char* CommandTail(const char* p, CharStep next) {
    if (*p == '"') {
        // Steps before testing, so the opening quote is not taken for the closing one.
        do {
            p = next(p);
        } while (*p != '\0' && *p != '"');
        if (*p == '"') ++p;
    } else if (IsNameByte(*p)) {
        while (IsNameByte(*p)) p = next(p);
    }
    while (IsSeparatorForEntry(*p)) p = next(p);
    return p;
}

namespace {

const char* SkipBlanks(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

}  // namespace

ModeChoice ChooseRunMode(const char* p, bool win9xFamily) {
    while (*p == ' ' || *p == '-' || *p == '/') ++p;
    switch (*p) {
    case '\0': return {RunMode::Settings, nullptr};
    case 'S': case 's': return {RunMode::FullScreen, nullptr};
    case 'P': case 'p': case 'L': case 'l': return {RunMode::Preview, SkipBlanks(p + 1)};
    // "C:123" gives "123", while a bare "C" gives null.
    case 'C': case 'c': return {RunMode::SettingsOwned, p[1] == ':' ? p + 2 : nullptr};
    case 'A': case 'a':
        if (win9xFamily) return {RunMode::PasswordChange, SkipBlanks(p + 1)};
        return {RunMode::Invalid, nullptr};
    default: return {RunMode::Invalid, nullptr};
    }
}

std::uint32_t ParseDecimalHandle(const char* p) {
    std::uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    return value;
}
