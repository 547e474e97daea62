/*
 * Checks how a single colour value travels between a stored byte sequence and a 32-bit field, with
 * an in-memory key in place of the registry. The tests fill the fake's map, call
 * LoadColorSettingThrough or SaveColorSettingThrough, and then compare the field, the stored bytes
 * and the open and close counts. The fake expects an open key for every query, write and close, so
 * calls made out of order fail the test. Loads and saves share one map, which lets a saved value
 * be read back.
 */
#include "settings/color_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// An in-memory key: values are raw bytes, as the registry keeps them.
class FakeValuePort final : public SettingsValuePort {
public:
    // False makes OpenKey fail and leaves open false, so a later query, write or close trips the
    // EXPECT_TRUE checks.
    bool openable = true;
    bool open = false;
    int opens = 0, closes = 0;
    std::map<std::string, std::vector<unsigned char>> values;
    std::map<std::string, bool> isDword;

    bool OpenKey() override {
        ++opens;
        open = openable;
        return openable;
    }
    // False comes back in two ways: a missing name leaves buffer and size untouched, while data
    // longer than four bytes fills the buffer and reports its full length. A caller must go by the
    // result, not by what the buffer holds.
    bool QueryValue(const char* name, unsigned char (&buffer)[4], std::uint32_t& size) override {
        EXPECT_TRUE(open);
        const auto it = values.find(name);
        if (it == values.end()) return false;
        if (it->second.size() > sizeof buffer) {
            // Like the registry on a too-small buffer: the buffer's contents
            // are then undefined.
            std::memcpy(buffer, it->second.data(), sizeof buffer);
            size = static_cast<std::uint32_t>(it->second.size());
            return false;
        }
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!it->second.empty()) std::memcpy(buffer, it->second.data(), it->second.size());
        size = static_cast<std::uint32_t>(it->second.size());
        return true;
    }
    void SetDwordValue(const char* name, const unsigned char (&bytes)[4]) override {
        EXPECT_TRUE(open);
        values[name].assign(bytes, bytes + 4);
        isDword[name] = true;
    }
    void CloseKey() override {
        EXPECT_TRUE(open);
        open = false;
        ++closes;
    }
};

TEST(ColorStoreLoad, ByteRules) {
    using Bytes = std::vector<unsigned char>;
    struct Case {
        const char* what;
        bool present;
        Bytes data;
        // The field starts with a recognisable pattern, so bytes that a short value does not reach
        // can be seen in after.
        std::uint32_t before, after;
        bool read;
    };
    // A short value replaces the low bytes and keeps the rest: 34 12 over 0xAABBCCDD gives
    // 0xAABB1234. Empty data therefore counts as read and changes nothing, while five bytes count
    // as unread although the fake has filled the buffer.
    const std::vector<Case> cases = {
        {"missing value", false, {}, 0xAABBCCDDu, 0xAABBCCDDu, false},
        {"dword 300", true, {0x2C, 0x01, 0, 0}, 7, 300, true},
        {"dword max", true, {0xFF, 0xFF, 0xFF, 0xFF}, 0, 0xFFFFFFFFu, true},
        {"two raw bytes", true, {0x34, 0x12}, 0xAABBCCDDu, 0xAABB1234u, true},
        {"one byte", true, {0x01}, 0xAABBCCDDu, 0xAABBCC01u, true},
        {"empty data", true, {}, 0xAABBCCDDu, 0xAABBCCDDu, true},
        {"five bytes", true, {1, 2, 3, 4, 5}, 0xAABBCCDDu, 0xAABBCCDDu, false},
        {"eight bytes", true, {1, 2, 3, 4, 5, 6, 7, 8}, 0xAABBCCDDu, 0xAABBCCDDu, false},
        {"text 'abc'", true, {'a', 'b', 'c', 0}, 0, 0x00636261u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeValuePort port;
        // An absent value needs an absent map entry, because an empty vector would count as an
        // existing value.
        if (c.present) port.values["rb"] = c.data;
        std::uint32_t field = c.before;
        EXPECT_EQ(LoadColorSettingThrough(port, "rb", field), c.read);
        EXPECT_EQ(field, c.after);
        EXPECT_EQ(port.opens, 1);
        // The key has to be closed after a failed query as well.
        EXPECT_EQ(port.closes, 1);
    }
}

TEST(ColorStoreLoad, LeavesNeighbouringFieldsAlone) {
    FakeValuePort port;
    port.values["gb"] = {20, 0, 0, 0};
    // Six bytes are more than one field holds; copied unchecked into red they would run on into
    // its neighbour. "bb" is not stored at all, so blue must keep its 333.
    port.values["rb"] = {1, 2, 3, 4, 5, 6};
    ColorSettings settings{111, 222, 333};
    LoadColorSettingThrough(port, "rb", settings.red);
    LoadColorSettingThrough(port, "gb", settings.green);
    LoadColorSettingThrough(port, "bb", settings.blue);
    EXPECT_EQ(settings.red, 111u);
    EXPECT_EQ(settings.green, 20u);
    EXPECT_EQ(settings.blue, 333u);
    EXPECT_EQ(port.opens, 3);
    EXPECT_EQ(port.closes, 3);
}

TEST(ColorStoreSave, WritesFourLittleEndianBytesAsDword) {
    FakeValuePort port;
    // One byte longer than a dword, so the save must replace the old data whole; a leftover fifth
    // byte would make the load below fail.
    port.values["bb"] = {'t', 'e', 'x', 't', 0};  // another type before
    for (std::uint32_t value : {10u, 300u, 0xFFFFFFFFu, 0x04030201u}) {
        SCOPED_TRACE(value);
        SaveColorSettingThrough(port, "bb", value);
        // The low byte comes first: 300 is 0x12C and is stored as 2C 01 00 00.
        const std::vector<unsigned char> expected = {
            static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
        EXPECT_EQ(port.values["bb"], expected);
        EXPECT_TRUE(port.isDword["bb"]);
        std::uint32_t back = 0;
        LoadColorSettingThrough(port, "bb", back);
        EXPECT_EQ(back, value);
    }
}

TEST(ColorStore, KeyThatCannotBeOpenedChangesNothing) {
    FakeValuePort port;
    // The save returns nothing, so its failure shows in the untouched bytes and in the fake's own
    // checks, which would report a write to a key that is not open.
    port.openable = false;
    port.values["rb"] = {9, 0, 0, 0};
    std::uint32_t field = 42;
    EXPECT_FALSE(LoadColorSettingThrough(port, "rb", field));
    SaveColorSettingThrough(port, "rb", 77);
    EXPECT_EQ(field, 42u);
    EXPECT_EQ(port.values["rb"], (std::vector<unsigned char>{9, 0, 0, 0}));
    EXPECT_EQ(port.closes, 0) << "no handle to close";
}

}  // namespace
