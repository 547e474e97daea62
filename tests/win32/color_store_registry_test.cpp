// The colour store against Wine's real registry.
#include <windows.h>

#include <gtest/gtest.h>

#include "registry_fixture.h"
#include "settings/color_settings_store.h"

namespace {

// Spelled out here instead of taken from SettingsKeyPath, so a change to the store's path fails a
// test.
constexpr const char* kKey = "Software\\Brintolle\\Tolvenra";

// The registry outlives a test and the process, so the key is removed on both sides of each test;
// colorSettings is a shared global and is zeroed too.
class ColorStoreRegistry : public testing::Test {
protected:
    void SetUp() override {
        reg::DeleteVendorKey();
        colorSettings = ColorSettings{};
    }
    void TearDown() override { reg::DeleteVendorKey(); }
};

TEST_F(ColorStoreRegistry, KeyPathIsTheVendorsOwn) { EXPECT_STREQ(SettingsKeyPath, kKey); }

TEST_F(ColorStoreRegistry, FirstLoadCreatesTheEmptyKeyAndLeavesZeros) {
    ASSERT_FALSE(reg::KeyExists("Software\\Brintolle"));
    // Loading opens or creates the key, so even a read leaves it behind, with no values in it.
    LoadColorSetting("rb", &colorSettings.red);
    LoadColorSetting("gb", &colorSettings.green);
    LoadColorSetting("bb", &colorSettings.blue);
    EXPECT_TRUE(reg::KeyExists(kKey));
    EXPECT_EQ(reg::ValueCount(kKey), 0u);
    EXPECT_EQ(colorSettings.red + colorSettings.green + colorSettings.blue, 0u);
}

TEST_F(ColorStoreRegistry, SavedValuesAreDwordsAndLoadBackUnclamped) {
    // 300 exceeds a byte and 4294967295 is the largest DWORD; both must come back as they went in.
    const std::uint32_t values[][3] = {{10, 20, 30}, {300, 0, 4294967295u}};
    for (const auto& v : values) {
        SaveColorSetting("rb", v[0]);
        SaveColorSetting("gb", v[1]);
        SaveColorSetting("bb", v[2]);
        const char* names[] = {"rb", "gb", "bb"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(names[i]);
            const reg::Raw raw = reg::Read(kKey, names[i]);
            ASSERT_TRUE(raw.present);
            EXPECT_EQ(raw.type, static_cast<DWORD>(REG_DWORD));
            ASSERT_EQ(raw.data.size(), 4u);
            // Rebuilds the little-endian DWORD: 300 is stored as 0x2C, 0x01, 0, 0. The top byte is
            // cast first because shifting an int of 128 or more by 24 bits goes past its range.
            EXPECT_EQ(raw.data[0] | raw.data[1] << 8 | raw.data[2] << 16 |
                          static_cast<std::uint32_t>(raw.data[3]) << 24,
                      v[i]);
        }
        // Preset to 7 so that a loaded 0 can't be mistaken for a field left alone.
        ColorSettings loaded{7, 7, 7};
        LoadColorSetting("rb", &loaded.red);
        LoadColorSetting("gb", &loaded.green);
        LoadColorSetting("bb", &loaded.blue);
        EXPECT_EQ(loaded.red, v[0]);
        EXPECT_EQ(loaded.green, v[1]);
        EXPECT_EQ(loaded.blue, v[2]);
    }
}

TEST_F(ColorStoreRegistry, ShortDataOfAnyTypeReplacesOnlyItsOwnBytes) {
    // Two bytes land in the low half: 0x34, 0x12 turn 0xAABBCCDD into 0xAABB1234, and the upper
    // bytes stay.
    reg::SetRaw(kKey, "rb", REG_BINARY, {0x34, 0x12});
    ColorSettings settings{0xAABBCCDDu, 0x11111111u, 0x22222222u};
    LoadColorSetting("rb", &settings.red);
    EXPECT_EQ(settings.red, 0xAABB1234u);
    EXPECT_EQ(settings.green, 0x11111111u);
    EXPECT_EQ(settings.blue, 0x22222222u);
}

TEST_F(ColorStoreRegistry, LongDataAndMissingValuesLeaveTheField) {
    struct Case { const char* what; DWORD type; std::vector<BYTE> data; };
    const Case cases[] = {
        {"text", REG_SZ, {'h', 'e', 'l', 'l', 'o', 0}},
        {"eight bytes", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"qword", REG_QWORD, {9, 9, 9, 9, 9, 9, 9, 9}},
    };
    // The data are 6 or 8 bytes, more than the 4-byte field holds, so nothing is copied; zz covers
    // a value that was never stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reg::SetRaw(kKey, "rb", c.type, c.data);
        ColorSettings settings{0xAABBCCDDu, 0x11111111u, 0x22222222u};
        LoadColorSetting("rb", &settings.red);
        LoadColorSetting("zz", &settings.blue);
        EXPECT_EQ(settings.red, 0xAABBCCDDu);
        EXPECT_EQ(settings.green, 0x11111111u);
        EXPECT_EQ(settings.blue, 0x22222222u);
    }
    reg::SetDword(kKey, "gb", 5);
    ColorSettings settings{1, 2, 3};
    LoadColorSetting("rb", &settings.red);  // still the qword
    LoadColorSetting("gb", &settings.green);
    EXPECT_EQ(settings.red, 1u);
    EXPECT_EQ(settings.green, 5u);
}

TEST_F(ColorStoreRegistry, SaveOverAnotherTypeMakesItADword) {
    reg::SetRaw(kKey, "gb", REG_SZ, {'t', 'e', 'x', 't', 0});
    SaveColorSetting("gb", 77);
    const reg::Raw raw = reg::Read(kKey, "gb");
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(raw.data, (std::vector<BYTE>{77, 0, 0, 0}));
}

TEST_F(ColorStoreRegistry, ValuesOfEveryTypeAndLengthFollowTheByteRule) {
    // Ten types, fifteen lengths and three names make 450 rounds; the type, even one with no
    // predefined meaning, plays no part in the expected result except through what the registry
    // delivers.
    const DWORD types[] = {REG_NONE,      REG_SZ,        REG_EXPAND_SZ, REG_BINARY,
                           REG_DWORD,     REG_DWORD_BIG_ENDIAN,         REG_MULTI_SZ,
                           REG_QWORD,     REG_RESOURCE_LIST,            0x1234567};
    const DWORD lengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 63, 64, 65, 1000};
    const char* names[] = {"rb", "gb", "bb"};
    for (DWORD type : types) {
        for (DWORD length : lengths) {
            for (int which = 0; which < 3; ++which) {
                SCOPED_TRACE(testing::Message() << "type " << type << ", " << length << " bytes, "
                                                << names[which]);
                std::vector<BYTE> data(length);
                for (DWORD i = 0; i < length; ++i) data[i] = static_cast<BYTE>(0x41 + i % 26);
                // Starting from no key leaves one value present, so the other two names test the
                // missing case in the same round.
                reg::DeleteVendorKey();
                reg::SetRaw(kKey, names[which], type, data);
                // What the registry delivers for this value (text types pass
                // through the code page): the rule is stated on that.
                const reg::Raw delivered = reg::Read(kKey, names[which]);

                // All twelve bytes differ, so a byte in the wrong place or field shows up.
                const std::uint32_t before[3] = {0xA1A2A3A4u, 0xB1B2B3B4u, 0xC1C2C3C4u};
                ColorSettings settings{before[0], before[1], before[2]};
                std::uint32_t* fields[3] = {&settings.red, &settings.green, &settings.blue};
                bool read[3];
                for (int i = 0; i < 3; ++i) read[i] = LoadColorSetting(names[i], fields[i]);

                for (int i = 0; i < 3; ++i) {
                    std::uint32_t expected = before[i];
                    // An empty value passes this test too: the loop runs no times, the field keeps
                    // its old value, and the load still reports true.
                    if (i == which && delivered.present && delivered.data.size() <= 4) {
                        for (std::size_t b = 0; b < delivered.data.size(); ++b) {
                            // Clears one byte, then fills it: A, B over 0xA1A2A3A4 gives
                            // 0xA1A2A341, then 0xA1A24241.
                            expected &= ~(0xFFu << (8 * b));
                            expected |= static_cast<std::uint32_t>(delivered.data[b]) << (8 * b);
                        }
                    }
                    EXPECT_EQ(*fields[i], expected) << names[i];
                    EXPECT_EQ(read[i], i == which && delivered.present && delivered.data.size() <= 4);
                }
            }
        }
    }
}

// EnumThreadWindows calls this per window, with the counter's address in count; TRUE keeps it
// going.
BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(ColorStoreRegistry, UnopenableKeyChangesNothingAndShowsNothing) {
    // A volatile parent cannot hold the store's non-volatile key, so the
    // store's open-or-create fails as it would on a key the user may not open.
    HKEY vendor = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brintolle", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &vendor, nullptr),
              ERROR_SUCCESS);
    // Closing the handle doesn't remove the key: the volatile parent stays and goes on blocking
    // the store.
    RegCloseKey(vendor);
    HKEY probe = nullptr;
    // Tries the same creation the store needs, so the test stops here if the setup does not block
    // it.
    ASSERT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &probe, nullptr),
              ERROR_SUCCESS)
        << "the key must be unopenable for this test";

    ColorSettings settings{0xAABBCCDDu, 2, 3};
    LoadColorSetting("rb", &settings.red);
    SaveColorSetting("gb", 99);
    EXPECT_EQ(settings.red, 0xAABBCCDDu);
    EXPECT_FALSE(reg::KeyExists(kKey));
    // Counts this thread's top-level windows, so one left by another test would fail this as well.
    int windows = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&windows));
    EXPECT_EQ(windows, 0);
}

}  // namespace
