/*
 * Carries single colour values to and from the registry: each load or save builds its own port,
 * whose handle is valid from a successful OpenKey until CloseKey.
 */
#include "settings/color_settings_store.h"

#include <windows.h>

ColorSettings colorSettings;
const char SettingsKeyPath[] = "Software\\Brintolle\\Tolvenra";

namespace {

class RegistryValuePort final : public SettingsValuePort {
public:
    bool OpenKey() override {
        DWORD disposition = 0;
        // The class parameter is a non-const LPSTR, so a string literal cannot be passed directly.
        char emptyClass[] = "";
        return RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, emptyClass,
                               REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key_,
                               &disposition) == ERROR_SUCCESS;
    }
    bool QueryValue(const char* name, unsigned char (&buffer)[4], std::uint32_t& size) override {
        DWORD type = 0;
        // Goes in as the buffer's capacity and comes back as the data's size; a value longer than
        // 4 bytes fails with ERROR_MORE_DATA.
        DWORD length = sizeof buffer;
        const bool ok =
            RegQueryValueExA(key_, name, nullptr, &type, buffer, &length) == ERROR_SUCCESS;
        size = length;
        return ok;
    }
    void SetDwordValue(const char* name, const unsigned char (&bytes)[4]) override {
        RegSetValueExA(key_, name, 0, REG_DWORD, bytes, sizeof bytes);
    }
    void CloseKey() override { RegCloseKey(key_); }

private:
    HKEY key_ = nullptr;
};

}  // namespace

bool LoadColorSetting(const char* name, std::uint32_t* field) {
    RegistryValuePort port;
    return LoadColorSettingThrough(port, name, *field);
}

void SaveColorSetting(const char* name, std::uint32_t value) {
    RegistryValuePort port;
    SaveColorSettingThrough(port, name, value);
}
