/*
 * Turns a Linux shell's arguments and environment strings into a ModuleOptions record, or into one
 * printable error. StartFromCommandLine drives the rest: it takes the environment, parses, answers
 * -help and only then installs the signal handlers. Numbers all pass through ParseUnsigned, and
 * refused text passes through QuotedForMessage before it enters a message. No state is shared
 * between calls; results travel in `options` and `error`, and options.display keeps pointing into
 * argv rather than at a copy.
 */
#include "linux_shell/saver_options.h"

#include "linux_shell/end_signals.h"

#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Strict: the whole text is the number; no sign, no spaces (strtoull would
// take both).
bool ParseUnsigned(const char* text, int base, unsigned long long limit,
                   unsigned long long& value) {
    // Refuses null, empty text, signs and blanks. A letter passes even in base 10, but then
    // strtoull consumes nothing, `end` stays at the start and the check below refuses it.
    if (text == nullptr || !std::isxdigit(static_cast<unsigned char>(*text))) return false;
    // strtoull reports overflow through errno but never clears it, so an old ERANGE would refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, base);
    // `value` is written only after every check, so a refused text leaves the caller's number as
    // it was.
    if (errno != 0 || *end != '\0' || parsed > limit) return false;
    value = parsed;
    return true;
}

// Decimal, or hexadecimal after 0x: the daemon writes ids in hex.
bool ParseWindowId(const char* text, unsigned long& id) {
    unsigned long long value = 0;
    bool ok;
    if (text != nullptr && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        ok = ParseUnsigned(text + 2, 16, 0xFFFFFFFFull, value);
    } else {
        ok = ParseUnsigned(text, 10, 0xFFFFFFFFull, value);
    }
    // Zero is refused as well: no X window has the id 0. On failure `id` is untouched.
    if (!ok || value == 0) return false;
    id = static_cast<unsigned long>(value);
    return true;
}

// The length of the well-formed UTF-8 character at `s`, by Unicode's table
// of well-formed byte sequences; 0 for any other byte. Overlong forms are
// refused because a lax decoder reads C0 9B as ESC. The NUL at the end
// fails every range, so nothing is read past it.
std::size_t Utf8Length(const unsigned char* s) {
    const unsigned char lead = s[0];
    std::size_t length = 0;
    // Only the second byte has a range that depends on the lead. E0 80 would begin an overlong
    // form, so after E0 it starts at A0; ED A0 would begin the surrogate U+D800, so after ED it
    // ends at 9F.
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The bytes are tested in order, so a text cut short after its lead stops here, at its NUL,
    // before s[2] is looked at.
    if (s[1] < low || s[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    }
    return length;
}

// "-name" and "--name" both, as XScreenSaver's own modules take them.
const char* OptionName(const char* arg) {
    // A lone "-" or "--" gives an empty name, which matches nothing and is reported as an unknown
    // option.
    if (arg[0] != '-') return nullptr;
    return arg[1] == '-' ? arg + 2 : arg + 1;
}

bool ParseColour(const char* name, const char* value, std::uint32_t& component,
                 std::string& error) {
    unsigned long long parsed = 0;
    if (value == nullptr) {
        error = std::string("-") + name + " needs a value from 0 to 255";
        return false;
    }
    if (!ParseUnsigned(value, 10, 255, parsed)) {
        error = std::string("-") + name + ": " + QuotedForMessage(value) +
                " is not a number from 0 to 255";
        return false;
    }
    component = static_cast<std::uint32_t>(parsed);
    return true;
}

bool ParseHidden(const char* variable, const char* value, unsigned long long low,
                 unsigned long long high, std::uint32_t& out, std::string& error) {
    unsigned long long parsed = 0;
    // `high` is enforced inside ParseUnsigned, `low` here. The callers pass only non-null values,
    // which QuotedForMessage relies on.
    if (!ParseUnsigned(value, 10, high, parsed) || parsed < low) {
        error = std::string(variable) + ": " + QuotedForMessage(value) +
                " is not a number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    out = static_cast<std::uint32_t>(parsed);
    return true;
}

}  // namespace

bool ParseModuleOptions(LinuxShell shell, int argc, const char* const* argv,
                        const ModuleEnvironment& environment, ModuleOptions& options,
                        std::string& error) {
    const bool x11 = shell == LinuxShell::X11;
    // Starts from the defaults, so nothing from an earlier parse survives. After a failure the
    // record may be partly filled.
    options = ModuleOptions{};
    bool root = false;
    bool idGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* name = OptionName(argv[i]);
        // Only a look ahead: the options that take a value step over it with ++i. Whatever follows
        // is that value, even with a dash, so "-display -root" names a display "-root".
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (name == nullptr) {
            error = "unexpected argument " + QuotedForMessage(argv[i]);
            return false;
        }
        if (x11 && std::strcmp(name, "root") == 0) {
            root = true;
        } else if (x11 && std::strcmp(name, "window-id") == 0) {
            if (value == nullptr) {
                error = "-window-id needs a window id";
                return false;
            }
            if (!ParseWindowId(value, options.windowId)) {
                error = "-window-id: " + QuotedForMessage(value) + " is not a window id";
                return false;
            }
            idGiven = true;
            ++i;
        } else if (x11 && std::strcmp(name, "display") == 0) {
            if (value == nullptr) {
                error = "-display needs a display name";
                return false;
            }
            options.display = value;
            ++i;
        } else if (std::strcmp(name, "red") == 0 || std::strcmp(name, "green") == 0 ||
                   std::strcmp(name, "blue") == 0) {
            // The first letter is enough here, since the condition above let just these three
            // names in.
            std::uint32_t& component =
                name[0] == 'r' ? options.red : (name[0] == 'g' ? options.green : options.blue);
            if (!ParseColour(name, value, component, error)) return false;
            options.colourGiven = true;
            ++i;
        } else if (!x11 && std::strcmp(name, "idle") == 0) {
            unsigned long long seconds = 0;
            if (value == nullptr) {
                error = "-idle needs a number of seconds from 1 to 86400";
                return false;
            }
            if (!ParseUnsigned(value, 10, 86400, seconds) || seconds == 0) {
                error = "-idle: " + QuotedForMessage(value) +
                        " is not a number of seconds from 1 to 86400";
                return false;
            }
            options.idleSeconds = static_cast<std::uint32_t>(seconds);
            ++i;
        } else if (std::strcmp(name, "help") == 0 || std::strcmp(name, "h") == 0) {
            // The loop goes on, so a bad option after -help, or a bad variable, still fails the
            // parse.
            options.help = true;
        } else {
            error = "unknown option " + QuotedForMessage(argv[i]);
            return false;
        }
    }

    // Decided after the loop, so the order of the arguments does not matter. With -window-id given
    // the variable is not even parsed, and a malformed one does no harm. -root comes last because
    // the daemon passes it along with the variable, which must win.
    if (idGiven) {
        options.target = DrawTarget::GivenWindow;
    } else if (x11 && environment.saverWindow != nullptr && environment.saverWindow[0] != '\0') {
        if (!ParseWindowId(environment.saverWindow, options.windowId)) {
            error = "XSCREENSAVER_WINDOW: " + QuotedForMessage(environment.saverWindow) +
                    " is not a window id";
            return false;
        }
        options.target = DrawTarget::GivenWindow;
    } else if (root) {
        options.target = DrawTarget::RootWindow;
    }

    // 0 is a valid seed, so seedGiven has to tell it from no seed at all. Unlike
    // XSCREENSAVER_WINDOW, a test variable that is set but empty is an error.
    if (environment.seed != nullptr) {
        if (!ParseHidden("TOLVENRA_SEED", environment.seed, 0, 0xFFFFFFFFull, options.seed,
                         error)) {
            return false;
        }
        options.seedGiven = true;
    }
    // The range starts at 1 because a tickLimit of 0 already means no limit.
    if (environment.ticks != nullptr &&
        !ParseHidden("TOLVENRA_TICKS", environment.ticks, 1, 1000000, options.tickLimit, error)) {
        return false;
    }
    if (environment.intervalMs != nullptr &&
        !ParseHidden("TOLVENRA_TICK_MS", environment.intervalMs, 1, 60000, options.intervalMs,
                     error)) {
        return false;
    }
    return true;
}

// Walks the text one UTF-8 character at a time and escapes what Utf8Length refuses. `text` must
// not be null.
std::string QuotedForMessage(const char* text) {
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "'";
    for (const auto* s = reinterpret_cast<const unsigned char*>(text); *s != '\0';) {
        const std::size_t length = Utf8Length(s);
        // U+0080 to U+009F are the C1 controls (CSI among them), which
        // terminals obey in UTF-8 too.
        const bool c1 = length == 2 && s[0] == 0xC2 && s[1] <= 0x9F;
        if (length == 1 && s[0] >= 0x20 && s[0] != 0x7F) {
            if (s[0] == '\\' || s[0] == '\'') quoted += '\\';
            quoted += static_cast<char>(s[0]);
        } else if (s[0] == '\t' || s[0] == '\n' || s[0] == '\r') {
            quoted += s[0] == '\t' ? "\\t" : (s[0] == '\n' ? "\\n" : "\\r");
        } else if (length > 1 && !c1) {
            quoted.append(reinterpret_cast<const char*>(s), length);
        } else {
            // Any other control, a C1 control's two bytes, or a byte of no
            // UTF-8 character at all.
            for (std::size_t i = 0; i < (c1 ? 2 : 1); ++i) {
                quoted += "\\x";
                quoted += hex[s[i] >> 4];
                quoted += hex[s[i] & 0xF];
            }
        }
        // A malformed byte moves on by one only, so the text after it is read afresh: E2 28 gives
        // \xe2 and then "(".
        s += length == 0 ? 1 : length;
    }
    return quoted + "'";
}

// The pointers are getenv's own, not copies, so they must be used before anything changes the
// environment.
ModuleEnvironment ReadModuleEnvironment() {
    ModuleEnvironment environment;
    environment.saverWindow = std::getenv("XSCREENSAVER_WINDOW");
    environment.seed = std::getenv("TOLVENRA_SEED");
    environment.ticks = std::getenv("TOLVENRA_TICKS");
    environment.intervalMs = std::getenv("TOLVENRA_TICK_MS");
    return environment;
}

// Without a given seed every call reads the clock, so calls in different seconds differ; the time
// is cut to its low 32 bits.
std::uint32_t AnimationSeed(const ModuleOptions& options) {
    return options.seedGiven ? options.seed : static_cast<std::uint32_t>(std::time(nullptr));
}

std::uint32_t PictureSeed(std::uint32_t startSeed, std::uint32_t index) {
    return startSeed + index;
}

const char* ProgramName(LinuxShell shell) {
    return shell == LinuxShell::X11 ? "tolvenra" : "tolvenra-wayland";
}

int ReportFailure(LinuxShell shell, const std::string& message) {
    // The message is an argument, not the format, so a percent sign typed by the user is printed
    // as it is.
    std::fprintf(stderr, "%s: %s\n", ProgramName(shell), message.c_str());
    return 1;
}

int StartFromCommandLine(LinuxShell shell, int argc, const char* const* argv, const char* usage,
                         ModuleOptions& options) {
    std::string error;
    if (!ParseModuleOptions(shell, argc, argv, ReadModuleEnvironment(), options, error)) {
        // Every parse error gets the hint on a second line, added here so that `error` itself
        // stays one line.
        return ReportFailure(shell, error + "\n(" + ProgramName(shell) + " -help lists the options)");
    }
    // Help goes to stdout and ends with 0 before any handler is installed.
    if (options.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!CatchEndSignals()) return ReportFailure(shell, "cannot set up the signal handlers");
    return -1;
}
