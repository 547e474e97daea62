#pragma once
#include <cstdint>

// The three colour values, carried unclamped: the dialog's arrows stop at
// 0..255 but a typed number is stored as it is.
struct ColorSettings {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
};

constexpr const char* kRedValueName = "rb";
constexpr const char* kGreenValueName = "gb";
constexpr const char* kBlueValueName = "bb";

// The store's view of the registry: one key, opened and closed per value.
class SettingsValuePort {
public:
    // Opens the settings key, creating it (and any key above it) if missing.
    virtual bool OpenKey() = 0;
    // Reads the named value into `buffer`; true, with `size` set to the
    // number of bytes delivered, only when the value exists and fits.
    virtual bool QueryValue(const char* name, unsigned char (&buffer)[4], std::uint32_t& size) = 0;
    // Stores the 4 little-endian bytes as a REG_DWORD, replacing any type.
    virtual void SetDwordValue(const char* name, const unsigned char (&bytes)[4]) = 0;
    virtual void CloseKey() = 0;

protected:
    ~SettingsValuePort() = default;
};

// Data of at most 4 bytes, of any type, replaces the field's low bytes one
// for one; anything else leaves the field as it was. True when a value was
// read.
bool LoadColorSettingThrough(SettingsValuePort& port, const char* name, std::uint32_t& field);
void SaveColorSettingThrough(SettingsValuePort& port, const char* name, std::uint32_t value);
