#pragma once
#include <windows.h>

// The stand-ins take their orders from, and report back to, one key of the
// current user, so that a test in another process can drive and watch them.
namespace standin {

constexpr const char* kKey = "Software\\TolvenraTest";

inline DWORD ReadDword(HKEY key, const char* name) {
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return 0;
    return value;
}

inline void WriteDword(HKEY key, const char* name, DWORD value) {
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

inline HKEY OpenKey() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Window handles are 32-bit values even in 64-bit processes.
inline DWORD HandleNumber(HWND window) {
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window));
}

}  // namespace standin
