/*
 * Turns the argument list and four environment strings into a ModuleOptions, or stops at the first
 * fault with a one-line reason. ParseModuleOptions walks the arguments, noting what was asked for,
 * and settles the draw target only after the loop, so the order of -root and -window-id does not
 * matter. The environment's seed, tick count and interval come last. Every number goes through
 * ParseUnsigned, and the small parsers around it add the range and the message. After a failure
 * the options may be partly filled.
 */
#include "x11/module_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

const char kModuleUsage[] =
    "usage: tolvenra [-root | -window-id ID] [-display NAME] [-red N] [-green N] [-blue N]\n"
    "                [-help]\n"
    "\n"
    "String art: once a second a black figure and a coloured figure of growing\n"
    "radius, nothing erased. Draws into the window named by $XSCREENSAVER_WINDOW,\n"
    "the window ID, the root window with -root, or a window of its own that a\n"
    "key or a click closes.\n"
    "\n"
    "  -root                       draw on the root window (or $XSCREENSAVER_WINDOW)\n"
    "  -window-id ID               draw into window ID (decimal or 0x hex)\n"
    "  -display NAME               the X display (default $DISPLAY)\n"
    "  -red N, -green N, -blue N   0..255: once any is given, every coloured\n"
    "                              figure is drawn halfway to that colour\n"
    "                              (components not given are 0)\n"
    "  -help                       print this and exit\n";

namespace {

// Strict: the whole text is the number; no sign, no spaces (strtoull would
// take both).
bool ParseUnsigned(const char* text, int base, unsigned long long limit,
                   unsigned long long& value) {
    // Looking at the first character turns away null, empty text, a sign or a space before
    // strtoull sees them. A letter passes even in base 10, but strtoull then stops at it and the
    // end check below refuses it.
    if (text == nullptr || !std::isxdigit(static_cast<unsigned char>(*text))) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, base);
    if (errno != 0 || *end != '\0' || parsed > limit) return false;
    value = parsed;
    return true;
}

// Decimal, or hexadecimal after 0x: the daemon writes ids in hex.
bool ParseWindowId(const char* text, unsigned long& id) {
    unsigned long long value = 0;
    bool ok;
    // "0x1A" is read from "1A" in base 16 and gives 26. "010" is ten, not octal, as the base is
    // fixed at 10.
    if (text != nullptr && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        ok = ParseUnsigned(text + 2, 16, 0xFFFFFFFFull, value);
    } else {
        ok = ParseUnsigned(text, 10, 0xFFFFFFFFull, value);
    }
    // Zero is X's None, never a window. On failure the caller's id stays as it was.
    if (!ok || value == 0) return false;
    id = static_cast<unsigned long>(value);
    return true;
}

// "-name" and "--name" both, as XScreenSaver's own modules take them.
const char* OptionName(const char* arg) {
    // A lone "-" yields an empty name, which matches no option and ends as an unknown one.
    if (arg[0] != '-') return nullptr;
    return arg[1] == '-' ? arg + 2 : arg + 1;
}

std::string Quoted(const char* text) { return std::string("'") + text + "'"; }

bool ParseColour(const char* name, const char* value, std::uint32_t& component,
                 std::string& error) {
    unsigned long long parsed = 0;
    if (value == nullptr) {
        error = std::string("-") + name + " needs a value from 0 to 255";
        return false;
    }
    if (!ParseUnsigned(value, 10, 255, parsed)) {
        error = std::string("-") + name + ": " + Quoted(value) + " is not a number from 0 to 255";
        return false;
    }
    component = static_cast<std::uint32_t>(parsed);
    return true;
}

// The value must not be null, since the message quotes it; callers test that first. ParseUnsigned
// knows only an upper limit, so the lower one is checked here.
bool ParseHidden(const char* variable, const char* value, unsigned long long low,
                 unsigned long long high, std::uint32_t& out, std::string& error) {
    unsigned long long parsed = 0;
    if (!ParseUnsigned(value, 10, high, parsed) || parsed < low) {
        error = std::string(variable) + ": " + Quoted(value) + " is not a number from " +
                std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    out = static_cast<std::uint32_t>(parsed);
    return true;
}

}  // namespace

bool ParseModuleOptions(int argc, const char* const* argv, const ModuleEnvironment& environment,
                        ModuleOptions& options, std::string& error) {
    options = ModuleOptions{};
    bool root = false;
    bool idGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* name = OptionName(argv[i]);
        // Null after the last argument. An option that takes a value uses the next argument even
        // if it starts with a dash, then skips it with the extra ++i.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (name == nullptr) {
            error = "unexpected argument " + Quoted(argv[i]);
            return false;
        }
        if (std::strcmp(name, "root") == 0) {
            root = true;
        } else if (std::strcmp(name, "window-id") == 0) {
            if (value == nullptr) {
                error = "-window-id needs a window id";
                return false;
            }
            if (!ParseWindowId(value, options.windowId)) {
                error = "-window-id: " + Quoted(value) + " is not a window id";
                return false;
            }
            idGiven = true;
            ++i;
        } else if (std::strcmp(name, "display") == 0) {
            if (value == nullptr) {
                error = "-display needs a display name";
                return false;
            }
            // Only the pointer is kept, so argv must outlive the options.
            options.display = value;
            ++i;
        } else if (std::strcmp(name, "red") == 0 || std::strcmp(name, "green") == 0 ||
                   std::strcmp(name, "blue") == 0) {
            std::uint32_t& component =
                name[0] == 'r' ? options.red : (name[0] == 'g' ? options.green : options.blue);
            if (!ParseColour(name, value, component, error)) return false;
            // Set even for "-red 0", which the component alone could not tell from no colour at
            // all.
            options.colourGiven = true;
            ++i;
        } else if (std::strcmp(name, "help") == 0 || std::strcmp(name, "h") == 0) {
            // The loop goes on, so a bad argument after -help still fails the parse.
            options.help = true;
        } else {
            error = "unknown option " + Quoted(argv[i]);
            return false;
        }
    }

    if (idGiven) {
        // The environment's window is not even parsed here, so a malformed one does no harm beside
        // -window-id.
        options.target = DrawTarget::GivenWindow;
    } else if (environment.saverWindow != nullptr && environment.saverWindow[0] != '\0') {
        if (!ParseWindowId(environment.saverWindow, options.windowId)) {
            error = "XSCREENSAVER_WINDOW: " + Quoted(environment.saverWindow) +
                    " is not a window id";
            return false;
        }
        options.target = DrawTarget::GivenWindow;
    } else if (root) {
        options.target = DrawTarget::RootWindow;
    }

    // Unlike an empty XSCREENSAVER_WINDOW, which counts as unset, an empty string here is an
    // error.
    if (environment.seed != nullptr) {
        if (!ParseHidden("TOLVENRA_SEED", environment.seed, 0, 0xFFFFFFFFull, options.seed,
                         error)) {
            return false;
        }
        options.seedGiven = true;
    }
    // Starts at 1 because a limit of 0 means none; leaving the variable unset gives that.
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
