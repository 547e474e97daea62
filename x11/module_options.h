#pragma once
#include <cstdint>
#include <string>

// Where the module draws. The order of precedence follows XScreenSaver's
// modules: an explicit -window-id, then the daemon's $XSCREENSAVER_WINDOW
// (the daemon also passes -root), then -root, else a window of our own.
enum class DrawTarget { OwnWindow, GivenWindow, RootWindow };

struct ModuleOptions {
    DrawTarget target = DrawTarget::OwnWindow;
    unsigned long windowId = 0;       // for GivenWindow
    const char* display = nullptr;    // -display; null: $DISPLAY
    bool colourGiven = false;         // any of -red, -green, -blue
    std::uint32_t red = 0, green = 0, blue = 0;
    bool help = false;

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
    const char* saverWindow = nullptr;  // $XSCREENSAVER_WINDOW
    const char* seed = nullptr;         // $TOLVENRA_SEED
    const char* ticks = nullptr;        // $TOLVENRA_TICKS
    const char* intervalMs = nullptr;   // $TOLVENRA_TICK_MS
};

// False on a bad option or value, with a one-line reason in `error`.
bool ParseModuleOptions(int argc, const char* const* argv, const ModuleEnvironment& environment,
                        ModuleOptions& options, std::string& error);

extern const char kModuleUsage[];
