// The system's password setting, "ScreenSaveUsePassword", in every type and
// length, read by the real password service against Wine's registry, with
// the stand-in verifier in the system directory.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/password_service.h"
#include "frame/saver_state.h"

namespace {

constexpr const char* kDesktop = "Control Panel\\Desktop";
constexpr const char* kSetting = "ScreenSaveUsePassword";

// GetSystemDirectoryA returns the length without the terminating zero, so the string is built from
// exactly that many characters before the file name is appended.
std::string SystemLibraryPath() {
    char path[MAX_PATH];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    return std::string(path, length) + "\\PASSWORD.CPL";
}

// The suite puts the verifier library in the system directory once; around each test the fixture
// saves the registry value and puts it back, so the user's own setting survives the run.
class PasswordSetting : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* standin = std::getenv("TOLVENRA_PASSWORD_CPL");
        ASSERT_NE(standin, nullptr) << "TOLVENRA_PASSWORD_CPL names the stand-in";
        // FALSE lets the copy overwrite a file left there by an earlier run.
        ASSERT_TRUE(CopyFileA(standin, SystemLibraryPath().c_str(), FALSE)) << GetLastError();
    }
    static void TearDownTestSuite() { DeleteFileA(SystemLibraryPath().c_str()); }

    void SetUp() override {
        // saverState is a global shared with the password service, so it is reset here;
        // win9xFamily must be true or LoadPasswordService loads nothing.
        saverState = SaverState{};
        saverState.win9xFamily = true;
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kDesktop, &key), ERROR_SUCCESS);
        DWORD type = 0, size = sizeof saved_;
        // size goes in as the 64 bytes of saved_ and comes out as the length actually stored,
        // which TearDown needs to write the value back unchanged.
        hadValue_ = RegQueryValueExA(key, kSetting, nullptr, &type, saved_, &size) == ERROR_SUCCESS;
        savedType_ = type;
        savedSize_ = size;
        RegCloseKey(key);
    }
    void TearDown() override {
        // Windows refuses to delete a library file that is still loaded, so unloading here must
        // come before TearDownTestSuite deletes it.
        UnloadPasswordService();
        HKEY key = nullptr;
        RegOpenKeyA(HKEY_CURRENT_USER, kDesktop, &key);
        // A value that was absent before the test is deleted rather than written back empty, since
        // absent and empty are different states.
        if (hadValue_) {
            RegSetValueExA(key, kSetting, 0, savedType_, saved_, savedSize_);
        } else {
            RegDeleteValueA(key, kSetting);
        }
        RegCloseKey(key);
    }

    // An empty vector stores a value of length zero, which exists but has no bytes.
    static void Store(DWORD type, const std::vector<BYTE>& data) {
        HKEY key = nullptr;
        RegOpenKeyA(HKEY_CURRENT_USER, kDesktop, &key);
        RegSetValueExA(key, kSetting, 0, type, data.data(), static_cast<DWORD>(data.size()));
        RegCloseKey(key);
    }

    // What the registry delivers to a 4-byte reader, or nothing when the
    // data does not fit (text types pass through the code page).
    static bool Delivered(std::vector<BYTE>& bytes) {
        HKEY key = nullptr;
        RegOpenKeyA(HKEY_CURRENT_USER, kDesktop, &key);
        // The buffer is far larger than the 4-byte limit, so an oversized value is read with its
        // real length and turned down by the size test below.
        BYTE buffer[4096];
        DWORD size = sizeof buffer;
        const bool read = RegQueryValueExA(key, kSetting, nullptr, nullptr, buffer, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        if (read) bytes.assign(buffer, buffer + size);
        return read && size <= 4;
    }

    bool hadValue_ = false;
    DWORD savedType_ = 0, savedSize_ = 0;
    BYTE saved_[64] = {};
};

// Runs 7 types against 17 byte strings, 119 cases, and takes the expected answer from the bytes
// Delivered reads back rather than from those stored.
TEST_F(PasswordSetting, ProtectionIsOnExactlyWhenUpToFourDeliveredBytesAreNotAllZero) {
    const DWORD types[] = {REG_NONE, REG_SZ, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN,
                           REG_MULTI_SZ, REG_QWORD};
    const std::vector<std::vector<BYTE>> datas = {
        {},           {0},          {1},          {0, 0},       {0, 1},
        {0, 0, 0},    {0, 0, 7},    {0, 0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0},
        {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 9, 9, 9, 9},
        {'0', 0},     {'1', 0},     std::vector<BYTE>(100, 1),
    };
    for (DWORD type : types) {
        for (const auto& data : datas) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << data.size() << " bytes"
                                            << (data.empty() ? "" : ", first ")
                                            << (data.empty() ? 0 : int{data[0]}));
            Store(type, data);
            std::vector<BYTE> delivered;
            // Too much data means off: five binary bytes 1,0,0,0,0 give false despite the leading
            // 1. Data that fits is on if one byte is non-zero, so 0,0,7 is on, while an empty
            // value is off.
            bool on = Delivered(delivered);
            if (on) {
                on = false;
                for (BYTE b : delivered) on = on || b != 0;
            }
            LoadPasswordService();
            EXPECT_EQ(saverState.passwordLibrary != nullptr, on);
            EXPECT_EQ(saverState.passwordVerifier != nullptr, on);
            // Unloading inside the loop gives the next case null pointers to start from; otherwise
            // a library left loaded could pass for its result.
            UnloadPasswordService();
            EXPECT_EQ(saverState.passwordLibrary, nullptr);
            EXPECT_EQ(saverState.passwordVerifier, nullptr);
        }
    }
}

TEST_F(PasswordSetting, OutsideThe9xFamilyNothingIsReadOrLoaded) {
    // These bytes would switch protection on within the family, so the null pointers below can
    // come from the family flag alone.
    Store(REG_DWORD, {1, 0, 0, 0});
    saverState.win9xFamily = false;
    LoadPasswordService();
    EXPECT_EQ(saverState.passwordLibrary, nullptr);
    EXPECT_EQ(saverState.passwordVerifier, nullptr);
}

TEST_F(PasswordSetting, MissingValueIsOff) {
    HKEY key = nullptr;
    RegOpenKeyA(HKEY_CURRENT_USER, kDesktop, &key);
    // The result is ignored because the value may already be absent, which is the state wanted
    // here.
    RegDeleteValueA(key, kSetting);
    RegCloseKey(key);
    LoadPasswordService();
    EXPECT_EQ(saverState.passwordLibrary, nullptr);
}

}  // namespace
