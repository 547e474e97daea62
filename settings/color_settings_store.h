#pragma once
#include <cstdint>

#include "settings/color_settings.h"

// The process-wide colour values.
extern ColorSettings colorSettings;

// Under HKEY_CURRENT_USER.
extern const char SettingsKeyPath[];

// One value between the record and the registry; the key is opened (created
// when missing) and closed on every call. Failures are silent; a load tells
// whether it read a value.
bool LoadColorSetting(const char* name, std::uint32_t* field);
void SaveColorSetting(const char* name, std::uint32_t value);
