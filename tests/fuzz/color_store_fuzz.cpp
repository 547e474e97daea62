// Loads and saves of the colour values against a key whose stored bytes,
// sizes and failures come from the input.
//
// Input: the three fields' starting values (4 bytes each, little-endian),
// then operations until the input ends: a flags byte (bit 0 save, else
// load; bit 1 the key cannot be opened; bits 2-3 which value, modulo 3;
// bit 4 the query fails with some other error; bit 5 the port reports
// success with a size above 4; bit 6 another program rewrites the value
// first), then for bit 6 a length byte (0xFF deletes the value, else length
// modulo 9) and that many data bytes, then for a save the 4-byte value.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "settings/color_settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Bytes = std::vector<unsigned char>;

// What a failed or short read may leave in the buffer; none of it may reach
// the field.
constexpr unsigned char kScribble = 0xEE;

class ScriptedPort final : public SettingsValuePort {
public:
    std::map<std::string, Bytes>& values;  // the key, shared across operations
    const char* expectedName;
    bool openFails = false;
    bool otherError = false;
    bool breaksItsWord = false;

    bool open = false;
    int opens = 0, queries = 0, sets = 0, closes = 0;
    Bytes written;

    ScriptedPort(std::map<std::string, Bytes>& key, const char* name)
        : values(key), expectedName(name) {}

    bool OpenKey() override {
        FUZZ_CHECK(!open);
        ++opens;
        open = !openFails;
        return open;
    }
    bool QueryValue(const char* name, unsigned char (&buffer)[4], std::uint32_t& size) override {
        FUZZ_CHECK(open);
        FUZZ_CHECK(std::strcmp(name, expectedName) == 0);
        FUZZ_CHECK(size == sizeof buffer);  // the registry is told the buffer's size
        ++queries;
        const auto it = values.find(name);
        if (it == values.end() || otherError) {
            std::memset(buffer, kScribble, sizeof buffer);
            return false;
        }
        const Bytes& data = it->second;
        const std::size_t copied = data.size() < sizeof buffer ? data.size() : sizeof buffer;
        if (copied != 0) std::memcpy(buffer, data.data(), copied);
        std::memset(buffer + copied, kScribble, sizeof buffer - copied);
        size = static_cast<std::uint32_t>(data.size());
        if (data.size() > sizeof buffer) return false;  // more data than room
        if (breaksItsWord) {
            size = static_cast<std::uint32_t>(sizeof buffer + 1 + data.size());
            return true;
        }
        return true;
    }
    void SetDwordValue(const char* name, const unsigned char (&bytes)[4]) override {
        FUZZ_CHECK(open);
        FUZZ_CHECK(std::strcmp(name, expectedName) == 0);
        ++sets;
        written.assign(bytes, bytes + 4);
        values[name] = written;
    }
    void CloseKey() override {
        FUZZ_CHECK(open);
        open = false;
        ++closes;
    }
};

const char* const kNames[] = {kRedValueName, kGreenValueName, kBlueValueName};

std::uint32_t& FieldOf(ColorSettings& s, int index) {
    return index == 0 ? s.red : index == 1 ? s.green : s.blue;
}
std::uint32_t FieldOf(const ColorSettings& s, int index) {
    return index == 0 ? s.red : index == 1 ? s.green : s.blue;
}

// The key is closed exactly once after a successful open, never otherwise.
void CheckKeyUse(const ScriptedPort& port) {
    FUZZ_CHECK(port.opens == 1 && !port.open);
    FUZZ_CHECK(port.closes == (port.openFails ? 0 : 1));
    if (port.openFails) FUZZ_CHECK(port.queries == 0 && port.sets == 0);
}

void CheckLoad(std::map<std::string, Bytes>& key, ColorSettings& settings, int index,
               std::uint8_t flags) {
    const ColorSettings before = settings;
    ScriptedPort port(key, kNames[index]);
    port.openFails = (flags & 2) != 0;
    port.otherError = (flags & 16) != 0;
    port.breaksItsWord = (flags & 32) != 0;
    const auto stored = key.find(kNames[index]);
    const bool fits = !port.openFails && !port.otherError && !port.breaksItsWord &&
                      stored != key.end() && stored->second.size() <= 4;

    const bool read = LoadColorSettingThrough(port, kNames[index], FieldOf(settings, index));

    CheckKeyUse(port);
    FUZZ_CHECK(port.sets == 0);
    if (!port.openFails) FUZZ_CHECK(port.queries == 1);
    FUZZ_CHECK(read == fits);

    // Byte for byte: the data's own low bytes replaced, the rest kept.
    std::uint32_t expected = FieldOf(before, index);
    if (fits) {
        const Bytes& data = stored->second;
        for (std::size_t i = 0; i < data.size(); ++i) {
            expected &= ~(std::uint32_t{0xFF} << (8 * i));
            expected |= static_cast<std::uint32_t>(data[i]) << (8 * i);
        }
    }
    FUZZ_CHECK(FieldOf(settings, index) == expected);
    for (int other = 0; other < 3; ++other)
        if (other != index) FUZZ_CHECK(FieldOf(settings, other) == FieldOf(before, other));
}

void CheckSave(std::map<std::string, Bytes>& key, int index, std::uint8_t flags,
               std::uint32_t value) {
    const std::map<std::string, Bytes> keyBefore = key;
    ScriptedPort port(key, kNames[index]);
    port.openFails = (flags & 2) != 0;

    SaveColorSettingThrough(port, kNames[index], value);

    CheckKeyUse(port);
    FUZZ_CHECK(port.queries == 0);
    if (port.openFails) {
        FUZZ_CHECK(key == keyBefore);
        return;
    }
    FUZZ_CHECK(port.sets == 1);
    const Bytes littleEndian = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    FUZZ_CHECK(port.written == littleEndian);

    // And it loads back whole, whatever the field held.
    ScriptedPort reader(key, kNames[index]);
    std::uint32_t field = ~value;
    FUZZ_CHECK(LoadColorSettingThrough(reader, kNames[index], field) && field == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    ColorSettings settings;
    settings.red = in.U32();
    settings.green = in.U32();
    settings.blue = in.U32();
    std::map<std::string, Bytes> key;

    while (!in.Empty()) {
        const std::uint8_t flags = in.U8();
        const int index = ((flags >> 2) & 3) % 3;
        if ((flags & 64) != 0) {
            const std::uint8_t length = in.U8();
            if (length == 0xFF) {
                key.erase(kNames[index]);
            } else {
                Bytes& stored = key[kNames[index]];
                stored.clear();
                for (int i = 0; i < length % 9; ++i) stored.push_back(in.U8());
            }
        }
        if ((flags & 1) != 0) {
            CheckSave(key, index, flags, in.U32());
        } else {
            CheckLoad(key, settings, index, flags);
        }
    }
    return 0;
}
