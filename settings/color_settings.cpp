#include "settings/color_settings.h"

namespace {

void ToBytes(std::uint32_t value, unsigned char (&bytes)[4]) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t FromBytes(const unsigned char (&bytes)[4]) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return value;
}

}  // namespace

bool LoadColorSettingThrough(SettingsValuePort& port, const char* name, std::uint32_t& field) {
    if (!port.OpenKey()) return false;
    // Query into a copy: a query that fails may leave anything in its buffer
    // (the registry says the contents are then undefined), and the field must
    // keep what it held.
    unsigned char buffer[4];
    ToBytes(field, buffer);
    std::uint32_t size = sizeof buffer;
    const bool read = port.QueryValue(name, buffer, size) && size <= sizeof buffer;
    if (read) {
        unsigned char merged[4];
        ToBytes(field, merged);
        for (std::uint32_t i = 0; i < size; ++i) merged[i] = buffer[i];
        field = FromBytes(merged);
    }
    port.CloseKey();
    return read;
}

void SaveColorSettingThrough(SettingsValuePort& port, const char* name, std::uint32_t value) {
    if (!port.OpenKey()) return;
    unsigned char bytes[4];
    ToBytes(value, bytes);
    port.SetDwordValue(name, bytes);
    port.CloseKey();
}
