#pragma once
#include <cstdint>
#include <string>

// The command line and the hidden test variables of the Linux shells. The
// colour options, their errors and the test variables mean the same in
// every shell; only the X11 module knows about windows and displays.
enum class LinuxShell { X11, Wayland };

// Where the X11 module draws. The order of precedence follows XScreenSaver's
// modules: an explicit -window-id, then the daemon's $XSCREENSAVER_WINDOW
// (the daemon also passes -root), then -root, else a window of its own.
// The Wayland client always draws on surfaces of its own.
enum class DrawTarget { OwnWindow, GivenWindow, RootWindow };

struct ModuleOptions {
    DrawTarget target = DrawTarget::OwnWindow;
    unsigned long windowId = 0;       // for GivenWindow
    const char* display = nullptr;    // -display; null: $DISPLAY
    bool colourGiven = false;         // any of -red, -green, -blue
    std::uint32_t red = 0, green = 0, blue = 0;
    bool help = false;
    // -idle (Wayland only): wait for the session to be idle this long,
    // show, hide on input and wait again. 0: show at once, end on input.
    std::uint32_t idleSeconds = 0;

    // Hidden, for the tests: a fixed seed instead of the clock, a tick count
    // after which the picture stands still, and a shorter interval.
    bool seedGiven = false;
    std::uint32_t seed = 0;
    std::uint32_t tickLimit = 0;      // 0: no limit
    std::uint32_t intervalMs = 1000;
};

// The environment the options depend on, passed in so that the parse
// reads nothing behind the caller's back.
struct ModuleEnvironment {
    const char* saverWindow = nullptr;  // $XSCREENSAVER_WINDOW (X11 only)
    const char* seed = nullptr;         // $TOLVENRA_SEED
    const char* ticks = nullptr;        // $TOLVENRA_TICKS
    const char* intervalMs = nullptr;   // $TOLVENRA_TICK_MS
};

// The variables above, as this process has them.
ModuleEnvironment ReadModuleEnvironment();

// False on a bad option or value, with a one-line reason in `error`.
// -root, -window-id and -display are unknown options outside X11, -idle
// is unknown in it.
bool ParseModuleOptions(LinuxShell shell, int argc, const char* const* argv,
                        const ModuleEnvironment& environment, ModuleOptions& options,
                        std::string& error);

// `text` in single quotes for a message, so that whatever was typed the
// message stays one line and cannot steer the terminal: a backslash and the
// quote get a backslash before them; tab, newline and return are \t, \n and
// \r; every other control byte (C1 controls' two UTF-8 bytes too) and every
// byte of no well-formed UTF-8 character is \x and two lowercase hex digits.
// Other UTF-8 text is left as typed.
std::string QuotedForMessage(const char* text);

// The seed of a run: $TOLVENRA_SEED when given, else the clock's seconds.
// Read once, at start.
std::uint32_t AnimationSeed(const ModuleOptions& options);

// The seed of the picture on output (or monitor) `index` of a run that
// started with `startSeed`: one on from the output before it, so that
// outputs started in the same second differ. Wraps modulo 2^32.
std::uint32_t PictureSeed(std::uint32_t startSeed, std::uint32_t index);

// The program's name in its messages: "tolvenra" or "tolvenra-wayland".
const char* ProgramName(LinuxShell shell);

// "PROGRAM: message" on stderr; returns 1, the status of a run that cannot go on.
int ReportFailure(LinuxShell shell, const std::string& message);

// How both shells start: the options and test variables read, -help
// answered, and the end signals caught before any display is opened, so
// that an early SIGTERM still ends the run with 0. Returns -1 to go on,
// else the exit status, having said why.
int StartFromCommandLine(LinuxShell shell, int argc, const char* const* argv, const char* usage,
                         ModuleOptions& options);
