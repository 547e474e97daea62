// Any command line, stepped as a single-byte or a double-byte code page,
// with or without the 9x family: the tail and the mode it picks.
//
// Input: one control byte (bit 0: 9x family, bit 1: double-byte stepper),
// then the command line, which ends at the first NUL or at the input's end.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "frame/command_line.h"
#include "tests/support/char_steppers.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Where each character of the line starts, and the terminating NUL last.
std::vector<std::size_t> CharacterStarts(const char* line, std::size_t length, bool doubleByte) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < length;) {
        starts.push_back(i);
        const bool pair =
            doubleByte && IsLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < length;
        i += pair ? 2 : 1;
    }
    starts.push_back(length);
    return starts;
}

// The tail as a search over whole characters.
std::size_t ReferenceTail(const char* line, const std::vector<std::size_t>& starts) {
    const auto byteOf = [line](std::size_t start) {
        return static_cast<unsigned char>(line[start]);
    };
    auto at = starts.begin();
    if (byteOf(*at) == '"') {
        at = std::find_if(at + 1, starts.end(),
                          [&](std::size_t s) { return byteOf(s) == '"' || byteOf(s) == 0; });
        if (byteOf(*at) == '"') ++at;  // the quote is one byte, so one character
    } else if (byteOf(*at) > 0x20) {
        at = std::find_if(at, starts.end(), [&](std::size_t s) { return byteOf(s) <= 0x20; });
    }
    at = std::find_if(at, starts.end(),
                      [&](std::size_t s) { return byteOf(s) == 0 || byteOf(s) > 0x20; });
    return *at;
}

// The mode by a lookup on the deciding byte alone.
RunMode ReferenceMode(unsigned char decider, bool win9x) {
    if (decider == 0) return RunMode::Settings;
    static const char letters[] = "sSpPlLcCaA";
    static const RunMode modes[] = {RunMode::FullScreen,     RunMode::FullScreen,
                                    RunMode::Preview,        RunMode::Preview,
                                    RunMode::Preview,        RunMode::Preview,
                                    RunMode::SettingsOwned,  RunMode::SettingsOwned,
                                    RunMode::PasswordChange, RunMode::PasswordChange};
    const char* const end = letters + sizeof letters - 1;
    const char* hit = std::find(letters, end, static_cast<char>(decider));
    if (hit == end) return RunMode::Invalid;
    const RunMode mode = modes[hit - letters];
    if (mode == RunMode::PasswordChange && !win9x) return RunMode::Invalid;
    return mode;
}

void CheckChoice(const char* text, bool win9x) {
    const std::size_t length = std::strlen(text);
    const ModeChoice choice = ChooseRunMode(text, win9x);

    const std::size_t k = std::strspn(text, " -/");
    const char* decider = text + k;
    const unsigned char c = static_cast<unsigned char>(*decider);
    FUZZ_CHECK(choice.mode == ReferenceMode(c, win9x));
    if (c == 'A' || c == 'a') FUZZ_CHECK((choice.mode == RunMode::Invalid) == !win9x);

    switch (choice.mode) {
        case RunMode::Preview:
        case RunMode::PasswordChange:
            // Only blanks are skipped behind the letter; a tab stays.
            FUZZ_CHECK(choice.argument == decider + 1 + std::strspn(decider + 1, " "));
            break;
        case RunMode::SettingsOwned:
            FUZZ_CHECK(choice.argument == (decider[1] == ':' ? decider + 2 : nullptr));
            break;
        default: FUZZ_CHECK(choice.argument == nullptr); break;
    }
    if (choice.argument != nullptr)
        FUZZ_CHECK(choice.argument >= text && choice.argument <= text + length);

    // Nothing before the deciding byte matters beyond being a separator...
    const ModeChoice fromDecider = ChooseRunMode(decider, win9x);
    FUZZ_CHECK(fromDecider.mode == choice.mode && fromDecider.argument == choice.argument);
    // ...nothing after it matters to the mode...
    const char alone[2] = {*decider, '\0'};
    FUZZ_CHECK(ChooseRunMode(alone, win9x).mode == choice.mode);
    // ...and the family matters only to the password letter.
    if (c != 'A' && c != 'a') FUZZ_CHECK(ChooseRunMode(text, !win9x).mode == choice.mode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool win9x = (data[0] & 1) != 0;
    const bool doubleByte = (data[0] & 2) != 0;
    const std::uint8_t* bytes = data + 1;
    const std::size_t available = size - 1;
    const std::size_t length =
        static_cast<std::size_t>(std::find(bytes, bytes + available, 0) - bytes);

    // Exactly as long as the line and its NUL, so a read past the end is
    // caught by the address sanitizer.
    std::unique_ptr<char[]> line(new char[length + 1]);
    std::memcpy(line.get(), bytes, length);
    line[length] = '\0';

    const char* tail = CommandTail(line.get(), doubleByte ? DoubleByteStep : ByteStep);
    FUZZ_CHECK(tail >= line.get() && tail <= line.get() + length);
    FUZZ_CHECK(*tail == '\0' || static_cast<unsigned char>(*tail) > 0x20);
    const std::vector<std::size_t> starts = CharacterStarts(line.get(), length, doubleByte);
    const std::size_t offset = static_cast<std::size_t>(tail - line.get());
    FUZZ_CHECK(std::binary_search(starts.begin(), starts.end(), offset));
    FUZZ_CHECK(offset == ReferenceTail(line.get(), starts));

    CheckChoice(tail, win9x);
    CheckChoice(line.get(), win9x);  // the mode choice on raw bytes too
    return 0;
}
