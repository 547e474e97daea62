/*
 * Lets tests prepare and inspect registry keys under HKEY_CURRENT_USER, opening and closing the
 * key within each call so that no handle is shared.
 */
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

// Helpers over the real registry for the settings key.
namespace reg {

inline void DeleteVendorKey() { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Brintolle"); }

inline bool KeyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

inline DWORD ValueCount(const char* path) {
    HKEY key = nullptr;
    // This count is returned when the key cannot be opened, which keeps a missing key distinct
    // from one with zero values.
    DWORD count = 0xFFFFFFFF;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return count;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return count;
}

// Creates the key if needed and stores the bytes as given, so a test can pair a type with data of
// an unusual length.
inline void SetRaw(const char* path, const char* name, DWORD type, std::vector<BYTE> data) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &key, nullptr);
    RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

// Stores the low byte first, as REG_DWORD expects: 0x01020304 becomes 04 03 02 01.
inline void SetDword(const char* path, const char* name, std::uint32_t value) {
    SetRaw(path, name, REG_DWORD,
           {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)});
}

struct Raw {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

inline Raw Read(const char* path, const char* name) {
    Raw raw;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return raw;
    // A value longer than 64 bytes makes the query fail, so present stays false for it.
    BYTE buffer[64];
    DWORD size = sizeof buffer;
    if (RegQueryValueExA(key, name, nullptr, &raw.type, buffer, &size) == ERROR_SUCCESS) {
        raw.present = true;
        raw.data.assign(buffer, buffer + size);
    }
    RegCloseKey(key);
    return raw;
}

}  // namespace reg
