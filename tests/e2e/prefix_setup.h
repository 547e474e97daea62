#pragma once
// What the tests change in the Wine prefix, each change undone when its
// scope ends: registry values and keys, files in the system directory.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// One registry value, put back as it was (or removed) at the end.
class ScopedValue {
public:
    ScopedValue(HKEY root, std::string path, std::string name);
    ~ScopedValue();
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

    void Set(DWORD type, const std::vector<BYTE>& data);
    void SetDword(DWORD value);
    void SetString(const std::string& text);
    void Remove();

private:
    struct Saved {
        DWORD type;
        std::vector<BYTE> data;
    };
    HKEY root_;
    std::string path_, name_;
    std::optional<Saved> saved_;
    bool keyExisted_ = false;
};

// A key the test owns outright: gone before the test and after it.
class ScopedKey {
public:
    ScopedKey(HKEY root, std::string path);
    ~ScopedKey();
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;

private:
    HKEY root_;
    std::string path_;
};

std::optional<DWORD> ReadDword(HKEY root, const std::string& path, const std::string& name);
std::optional<std::string> ReadString(HKEY root, const std::string& path, const std::string& name);
void WriteDword(HKEY root, const std::string& path, const std::string& name, DWORD value);
bool KeyExists(HKEY root, const std::string& path);

// A file copied into place; what stood there before comes back at the end.
class InstalledFile {
public:
    InstalledFile(const std::string& source, std::string destination);
    ~InstalledFile();
    InstalledFile(const InstalledFile&) = delete;
    InstalledFile& operator=(const InstalledFile&) = delete;
    bool installed() const { return installed_; }
    const std::string& path() const { return destination_; }

private:
    std::string destination_, backup_;
    bool installed_ = false;
};

// The system directory that a program of this build's bitness loads from:
// syswow64 for a 32-bit program on 64-bit Windows, system32 otherwise.
std::string SystemDirectoryForThisBitness();
std::string DirectoryOf(const std::string& path);

// The stand-ins' orders and records.
constexpr const char* kStandInKey = "Software\\TolvenraTest";
DWORD StandInRecord(const char* name);  // 0 when missing
DWORD HandleNumber(HWND window);

// Wine's per-program settings for the saver, by its file name.
constexpr const char* kSaverAppDefaults = "Software\\Wine\\AppDefaults\\Tolvenra.scr";

}  // namespace e2e
