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
    if (text == nullptr || !std::isxdigit(static_cast<unsigned char>(*text))) return false;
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
    if (text != nullptr && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        ok = ParseUnsigned(text + 2, 16, 0xFFFFFFFFull, value);
    } else {
        ok = ParseUnsigned(text, 10, 0xFFFFFFFFull, value);
    }
    if (!ok || value == 0) return false;
    id = static_cast<unsigned long>(value);
    return true;
}

// "-name" and "--name" both, as XScreenSaver's own modules take them.
const char* OptionName(const char* arg) {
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

bool ParseModuleOptions(LinuxShell shell, int argc, const char* const* argv,
                        const ModuleEnvironment& environment, ModuleOptions& options,
                        std::string& error) {
    const bool x11 = shell == LinuxShell::X11;
    options = ModuleOptions{};
    bool root = false;
    bool idGiven = false;
    for (int i = 1; i < argc; ++i) {
        const char* name = OptionName(argv[i]);
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (name == nullptr) {
            error = "unexpected argument " + Quoted(argv[i]);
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
                error = "-window-id: " + Quoted(value) + " is not a window id";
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
                error = "-idle: " + Quoted(value) + " is not a number of seconds from 1 to 86400";
                return false;
            }
            options.idleSeconds = static_cast<std::uint32_t>(seconds);
            ++i;
        } else if (std::strcmp(name, "help") == 0 || std::strcmp(name, "h") == 0) {
            options.help = true;
        } else {
            error = "unknown option " + Quoted(argv[i]);
            return false;
        }
    }

    if (idGiven) {
        options.target = DrawTarget::GivenWindow;
    } else if (x11 && environment.saverWindow != nullptr && environment.saverWindow[0] != '\0') {
        if (!ParseWindowId(environment.saverWindow, options.windowId)) {
            error = "XSCREENSAVER_WINDOW: " + Quoted(environment.saverWindow) +
                    " is not a window id";
            return false;
        }
        options.target = DrawTarget::GivenWindow;
    } else if (root) {
        options.target = DrawTarget::RootWindow;
    }

    if (environment.seed != nullptr) {
        if (!ParseHidden("TOLVENRA_SEED", environment.seed, 0, 0xFFFFFFFFull, options.seed,
                         error)) {
            return false;
        }
        options.seedGiven = true;
    }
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

ModuleEnvironment ReadModuleEnvironment() {
    ModuleEnvironment environment;
    environment.saverWindow = std::getenv("XSCREENSAVER_WINDOW");
    environment.seed = std::getenv("TOLVENRA_SEED");
    environment.ticks = std::getenv("TOLVENRA_TICKS");
    environment.intervalMs = std::getenv("TOLVENRA_TICK_MS");
    return environment;
}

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
    std::fprintf(stderr, "%s: %s\n", ProgramName(shell), message.c_str());
    return 1;
}

int StartFromCommandLine(LinuxShell shell, int argc, const char* const* argv, const char* usage,
                         ModuleOptions& options) {
    std::string error;
    if (!ParseModuleOptions(shell, argc, argv, ReadModuleEnvironment(), options, error)) {
        return ReportFailure(shell, error + "\n(" + ProgramName(shell) + " -help lists the options)");
    }
    if (options.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!CatchEndSignals()) return ReportFailure(shell, "cannot set up the signal handlers");
    return -1;
}
