/*
 * Reads, changes and restores registry values, registry keys and system files for the tests. The
 * guard objects record or clear the earlier state in their constructors and settle it in their
 * destructors, so a change lasts as long as its object. Guards on the same value or file must
 * therefore end in the reverse order of their creation. ReadDword and ReadString go through
 * ReadRaw and return nothing on failure, while the setters create a missing key through CreateKey
 * and give up silently if that fails.
 */
#include "prefix_setup.h"

#include <utility>

namespace e2e {

namespace {

HKEY CreateKey(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool ReadRaw(HKEY root, const std::string& path, const std::string& name, DWORD* type,
             std::vector<BYTE>* data) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    bool ok = RegQueryValueExA(key, name.c_str(), nullptr, type, nullptr, &size) == ERROR_SUCCESS;
    if (ok) {
        data->assign(size, 0);
        ok = RegQueryValueExA(key, name.c_str(), nullptr, type, data->data(), &size) == ERROR_SUCCESS;
        data->resize(size);
    }
    RegCloseKey(key);
    return ok;
}

}  // namespace

ScopedValue::ScopedValue(HKEY root, std::string path, std::string name)
    : root_(root), path_(std::move(path)), name_(std::move(name)) {
    // Has to be noted before any Set, which would create the key and make it look as if it had
    // been there.
    keyExisted_ = KeyExists(root_, path_);
    Saved saved{};
    // saved_ stays empty when the value was missing, which tells the destructor to remove it
    // rather than write it back.
    if (ReadRaw(root_, path_, name_, &saved.type, &saved.data)) saved_ = saved;
}

ScopedValue::~ScopedValue() {
    if (saved_) {
        Set(saved_->type, saved_->data);
        return;
    }
    Remove();
    if (keyExisted_) return;
    // A key made only to hold this value goes with it.
    HKEY key = nullptr;
    if (RegOpenKeyExA(root_, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    // Starting at 1 makes a failed query count as a key in use, so it is not deleted.
    DWORD subkeys = 1, values = 1;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (subkeys == 0 && values == 0) RegDeleteKeyA(root_, path_.c_str());
}

void ScopedValue::Set(DWORD type, const std::vector<BYTE>& data) {
    const HKEY key = CreateKey(root_, path_);
    if (key == nullptr) return;
    RegSetValueExA(key, name_.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

void ScopedValue::SetDword(DWORD value) {
    // Lowest byte first, the order REG_DWORD has in the registry: 1 becomes 1, 0, 0, 0.
    Set(REG_DWORD, {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                    static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)});
}

void ScopedValue::SetString(const std::string& text) {
    Set(REG_SZ, std::vector<BYTE>(text.c_str(), text.c_str() + text.size() + 1));
}

void ScopedValue::Remove() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root_, path_.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name_.c_str());
    RegCloseKey(key);
}

ScopedKey::ScopedKey(HKEY root, std::string path) : root_(root), path_(std::move(path)) {
    // RegDeleteKeyA refuses a key with subkeys, so the tree is emptied first. If the key is not
    // there, both calls fail and the result is ignored.
    RegDeleteTreeA(root_, path_.c_str());
    RegDeleteKeyA(root_, path_.c_str());
}

ScopedKey::~ScopedKey() {
    RegDeleteTreeA(root_, path_.c_str());
    RegDeleteKeyA(root_, path_.c_str());
}

std::optional<DWORD> ReadDword(HKEY root, const std::string& path, const std::string& name) {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRaw(root, path, name, &type, &data) || type != REG_DWORD || data.size() != 4)
        return std::nullopt;
    // Bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. The top byte is widened to DWORD before the shift,
    // since 128 or more shifted by 24 would not fit a signed int.
    return static_cast<DWORD>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24);
}

std::optional<std::string> ReadString(HKEY root, const std::string& path, const std::string& name) {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRaw(root, path, name, &type, &data) || type != REG_SZ) return std::nullopt;
    std::string text(data.begin(), data.end());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

void WriteDword(HKEY root, const std::string& path, const std::string& name, DWORD value) {
    const HKEY key = CreateKey(root, path);
    if (key == nullptr) return;
    RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
    RegCloseKey(key);
}

bool KeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

InstalledFile::InstalledFile(const std::string& source, std::string destination)
    : destination_(std::move(destination)) {
    const std::string backup = destination_ + ".tolvenra-test-backup";
    // A backup still there is the original of an interrupted run.
    if (GetFileAttributesA(backup.c_str()) != INVALID_FILE_ATTRIBUTES &&
        CopyFileA(backup.c_str(), destination_.c_str(), FALSE))
        DeleteFileA(backup.c_str());
    if (GetFileAttributesA(destination_.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (!CopyFileA(destination_.c_str(), backup.c_str(), FALSE)) return;
        backup_ = backup;
    }
    installed_ = CopyFileA(source.c_str(), destination_.c_str(), FALSE) != 0;
}

InstalledFile::~InstalledFile() {
    if (backup_.empty()) {
        DeleteFileA(destination_.c_str());
        return;
    }
    // The backup goes only once the copy has succeeded; otherwise it stays for the next
    // InstalledFile on this path to restore.
    if (CopyFileA(backup_.c_str(), destination_.c_str(), FALSE)) DeleteFileA(backup_.c_str());
}

std::string SystemDirectoryForThisBitness() {
    char path[MAX_PATH] = {};
#if !defined(_WIN64)
    BOOL wow64 = FALSE;
    // Under WOW64 GetSystemDirectoryA would give a 32-bit process the system32 name, so the real
    // directory is asked for by its own call. If that fails, the code falls through to the general
    // one.
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64 &&
        GetSystemWow64DirectoryA(path, MAX_PATH) != 0)
        return path;
#endif
    GetSystemDirectoryA(path, MAX_PATH);
    return path;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

DWORD StandInRecord(const char* name) {
    // A missing value, one of another type and a stored 0 all read as 0.
    return ReadDword(HKEY_CURRENT_USER, kStandInKey, name).value_or(0);
}

DWORD HandleNumber(HWND window) {
    // Window handles carry only 32 significant bits even in 64-bit programs, so the cut loses
    // nothing and the number fits a DWORD registry value.
    return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window));
}

}  // namespace e2e
