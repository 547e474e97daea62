// Any command line and test variables, parsed as both Linux shells do: an
// error is one line of printable text whose quoted value reads back as one
// of the words typed; a success keeps every value in its range.
//
// Input: words separated by NUL bytes. A word that starts with
// XSCREENSAVER_WINDOW=, TOLVENRA_SEED=, TOLVENRA_TICKS= or TOLVENRA_TICK_MS=
// sets that variable (the last one wins); the others are the arguments.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "linux_shell/saver_options.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Each word exactly as long as its text and NUL, so a read past the end is
// caught by the address sanitizer.
struct Words {
    std::vector<std::unique_ptr<char[]>> storage;
    std::vector<const char*> argv;
    std::vector<std::string> texts;  // every word, arguments and values alike
    ModuleEnvironment environment;
};

const char* Keep(Words& words, const char* text, std::size_t length) {
    words.storage.emplace_back(new char[length + 1]);
    char* copy = words.storage.back().get();
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    words.texts.emplace_back(text, length);
    return copy;
}

Words Split(const std::uint8_t* data, std::size_t size) {
    static const struct {
        const char* prefix;
        const char* ModuleEnvironment::*field;
    } variables[] = {
        {"XSCREENSAVER_WINDOW=", &ModuleEnvironment::saverWindow},
        {"TOLVENRA_SEED=", &ModuleEnvironment::seed},
        {"TOLVENRA_TICKS=", &ModuleEnvironment::ticks},
        {"TOLVENRA_TICK_MS=", &ModuleEnvironment::intervalMs},
    };
    Words words;
    words.argv.push_back("tolvenra");
    const char* text = reinterpret_cast<const char*>(data);
    for (std::size_t start = 0; start < size;) {
        const void* nul = std::memchr(text + start, '\0', size - start);
        const std::size_t end = nul ? static_cast<const char*>(nul) - text : size;
        const char* word = text + start;
        const std::size_t length = end - start;
        bool variable = false;
        for (const auto& v : variables) {
            const std::size_t n = std::strlen(v.prefix);
            if (length >= n && std::memcmp(word, v.prefix, n) == 0) {
                words.environment.*v.field = Keep(words, word + n, length - n);
                variable = true;
                break;
            }
        }
        if (!variable) words.argv.push_back(Keep(words, word, length));
        start = end + 1;
    }
    return words;
}

bool IsWord(const Words& words, const std::string& text) {
    for (const std::string& w : words.texts) {
        if (w == text) return true;
    }
    return false;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The error's quoted value decoded by the rules the header states, written
// apart from the encoder. False if the quoting is malformed.
bool Unquote(const std::string& error, bool& quoted, std::string& value) {
    const std::size_t open = error.find('\'');
    quoted = open != std::string::npos;
    if (!quoted) return true;
    std::size_t i = open + 1;
    for (; i < error.size() && error[i] != '\''; ++i) {
        if (error[i] != '\\') {
            value += error[i];
            continue;
        }
        if (++i == error.size()) return false;
        const char c = error[i];
        if (c == '\\' || c == '\'') {
            value += c;
        } else if (c == 't' || c == 'n' || c == 'r') {
            value += c == 't' ? '\t' : (c == 'n' ? '\n' : '\r');
        } else if (c == 'x' && i + 2 < error.size() && Hex(error[i + 1]) >= 0 &&
                   Hex(error[i + 2]) >= 0) {
            value += static_cast<char>(Hex(error[i + 1]) * 16 + Hex(error[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    // One quoted value, and nothing quoted after it.
    return i < error.size() && error.find('\'', i + 1) == std::string::npos;
}

// Printable text: no C0 control, no DEL, and well-formed UTF-8 with no C1
// control (U+0080 to U+009F).
void CheckPrintable(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.c_str());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = s[i];
        FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : 2);
        FUZZ_CHECK(c >= 0xC2 && c <= 0xF4 && i + length <= size);
        std::uint32_t point = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            FUZZ_CHECK((s[i + k] & 0xC0) == 0x80);
            point = point << 6 | (s[i + k] & 0x3F);
        }
        const std::uint32_t least = length == 2 ? 0x80 : (length == 3 ? 0x800 : 0x10000);
        FUZZ_CHECK(point >= least && point <= 0x10FFFF);
        FUZZ_CHECK(point < 0xD800 || point > 0xDFFF);
        FUZZ_CHECK(point > 0x9F);
        i += length;
    }
}

void CheckError(const Words& words, const std::string& error) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(error.back() != '\n');
    CheckPrintable(error);
    bool quoted = false;
    std::string value;
    FUZZ_CHECK(Unquote(error, quoted, value));
    if (quoted) FUZZ_CHECK(IsWord(words, value));
}

// Whether a word is -name or --name.
bool Names(const char* word, const char* name) {
    if (word[0] != '-') return false;
    return std::strcmp(word[1] == '-' ? word + 2 : word + 1, name) == 0;
}

bool HasWord(const Words& words, const char* name) {
    for (std::size_t i = 1; i < words.argv.size(); ++i) {
        if (Names(words.argv[i], name)) return true;
    }
    return false;
}

void CheckOptions(LinuxShell shell, const Words& words, const ModuleOptions& o) {
    const ModuleEnvironment& e = words.environment;
    FUZZ_CHECK(o.red <= 255 && o.green <= 255 && o.blue <= 255);
    if (!o.colourGiven) FUZZ_CHECK(o.red == 0 && o.green == 0 && o.blue == 0);
    FUZZ_CHECK(o.idleSeconds <= 86400);
    FUZZ_CHECK(o.seedGiven == (e.seed != nullptr));
    if (!o.seedGiven) FUZZ_CHECK(o.seed == 0);
    FUZZ_CHECK(e.ticks == nullptr ? o.tickLimit == 0 : o.tickLimit >= 1 && o.tickLimit <= 1000000);
    FUZZ_CHECK(e.intervalMs == nullptr ? o.intervalMs == 1000
                                       : o.intervalMs >= 1 && o.intervalMs <= 60000);
    FUZZ_CHECK((o.target == DrawTarget::GivenWindow) == (o.windowId != 0));
    if (shell == LinuxShell::Wayland) {
        FUZZ_CHECK(o.target == DrawTarget::OwnWindow && o.display == nullptr);
    } else {
        FUZZ_CHECK(o.idleSeconds == 0);
        // Without the daemon's variable only the arguments choose a window.
        if (o.target == DrawTarget::GivenWindow && (e.saverWindow == nullptr || !*e.saverWindow))
            FUZZ_CHECK(HasWord(words, "window-id"));
        if (o.target == DrawTarget::RootWindow) FUZZ_CHECK(HasWord(words, "root"));
    }
    if (o.display != nullptr) {
        bool fromArgv = false;
        for (std::size_t i = 1; i < words.argv.size(); ++i) fromArgv |= o.display == words.argv[i];
        FUZZ_CHECK(fromArgv);
    }
}

off_t Offset(int fd) { return lseek(fd, 0, SEEK_CUR); }

}  // namespace

// The real environment holds values the input never gives unless it says
// so: a parse that read them would show it in its options.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("XSCREENSAVER_WINDOW", "0x1234", 1);
    setenv("TOLVENRA_SEED", "4242", 1);
    setenv("TOLVENRA_TICKS", "3", 1);
    setenv("TOLVENRA_TICK_MS", "7", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Words words = Split(data, size);
    const int argc = static_cast<int>(words.argv.size());

    // run-fuzz sends stdout and stderr to a file, where anything the parse
    // printed would move the offset; elsewhere lseek fails both times.
    const off_t out = Offset(1), err = Offset(2);
    bool ok[2];
    std::string error[2];
    ModuleOptions options[2];
    const LinuxShell shells[2] = {LinuxShell::X11, LinuxShell::Wayland};
    for (int k = 0; k < 2; ++k) {
        ok[k] = ParseModuleOptions(shells[k], argc, words.argv.data(), words.environment,
                                   options[k], error[k]);
    }
    std::fflush(stdout);
    FUZZ_CHECK(Offset(1) == out && Offset(2) == err);

    for (int k = 0; k < 2; ++k) {
        if (ok[k]) {
            CheckOptions(shells[k], words, options[k]);
        } else {
            CheckError(words, error[k]);
        }
    }

    // Without an option of one shell's own, the shells agree.
    if (words.environment.saverWindow == nullptr && !HasWord(words, "root") &&
        !HasWord(words, "window-id") && !HasWord(words, "display") && !HasWord(words, "idle")) {
        FUZZ_CHECK(ok[0] == ok[1] && error[0] == error[1]);
        if (ok[0]) {
            FUZZ_CHECK(options[0].red == options[1].red && options[0].green == options[1].green &&
                       options[0].blue == options[1].blue && options[0].help == options[1].help);
        }
    }
    return 0;
}
