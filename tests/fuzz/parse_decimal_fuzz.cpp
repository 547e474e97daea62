// Any text read as a window handle: the value of its leading digits modulo
// 2^32, nothing read past the first non-digit.
//
// Input: the text, which ends at the first NUL or at the input's end.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "frame/command_line.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::uint64_t kModulus = std::uint64_t{1} << 32;

// Digit times its place value, summed from the right, all modulo 2^32.
std::uint64_t PlaceValueSum(const std::string& digits) {
    std::uint64_t sum = 0, place = 1;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum = (sum + static_cast<std::uint64_t>(*it - '0') * place) % kModulus;
        place = place * 10 % kModulus;
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t length = static_cast<std::size_t>(std::find(data, data + size, 0) - data);
    // Exactly as long as the text and its NUL, for the address sanitizer.
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), data, length);
    text[length] = '\0';

    const std::uint32_t parsed = ParseDecimalHandle(text.get());

    const std::string digits(text.get(), std::strspn(text.get(), "0123456789"));
    FUZZ_CHECK(parsed == PlaceValueSum(digits));
    // Up to 19 digits fit in 64 bits: the library's reading, cut to 32.
    if (!digits.empty() && digits.size() <= 19)
        FUZZ_CHECK(parsed == (std::strtoull(digits.c_str(), nullptr, 10) & (kModulus - 1)));
    if (digits.empty()) FUZZ_CHECK(parsed == 0);
    return 0;
}
