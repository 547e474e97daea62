/*
 * Reads the decimal number at the start of a text.
 */
#include "settings/field_number.h"

std::uint32_t UnsignedFieldNumber(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    std::uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        // Checked after each digit, so the 64-bit value cannot wrap.
        if (value > 0xFFFFFFFFu) return 0;
    }
    return static_cast<std::uint32_t>(value);
}
