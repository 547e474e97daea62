// tolvenra: the string-art saver as an XScreenSaver module, on plain Xlib.
// The art is the animation core's; this file only finds the window, keeps
// its size, runs the once-a-second tick and ends cleanly on SIGTERM.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "animation/animation_tick.h"
#include "animation/figure.h"
#include "animation/random_source.h"
#include "linux_shell/end_signals.h"
#include "linux_shell/monitor_of_window.h"
#include "linux_shell/saver_options.h"
#include "linux_shell/tick_schedule.h"
#include "x11/x_line_surface.h"
#include "x11/x_pixel_window.h"

AnimationState animationState;
RandomSource randomSource;
Figure figureTable[1];

namespace {

const char kUsage[] =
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


constexpr unsigned kOwnWidth = 800;
constexpr unsigned kOwnHeight = 600;

// The window we draw on and what drawing on it needs.
struct ModuleWindow {
    Display* display = nullptr;
    Window window = 0;
    bool own = false;
    Atom deleteWindow = None;
    GC gc = nullptr;
    unsigned long black = 0;
    bool quit = false;
    XPixelWindow* pixels = nullptr;  // GDI's exact lines; without it, X's own
};

// Xlib's error handlers take no user data, so what the X error handler
// found is file-wide.
struct {
    Window watched = 0;
    bool windowGone = false;  // our target was destroyed under us
    bool failed = false;      // any other X error
} xErrors;

// Errors arrive late; a destroyed target is an end, anything else a fault.
int OnXError(Display* display, XErrorEvent* error) {
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        error->resourceid == xErrors.watched) {
        xErrors.windowGone = true;
        return 0;
    }
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "tolvenra: X error: %s (request %d)\n", text, error->request_code);
    xErrors.failed = true;
    return 0;
}

int OnXConnectionLost(Display*) {
    std::fputs("tolvenra: lost the connection to the X server\n", stderr);
    std::exit(1);
}

std::string WindowName(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// A window of our own, as a demo: black, closed by a key, a click or the
// window manager's close button.
Window CreateOwnWindow(ModuleWindow& target) {
    Display* display = target.display;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = BlackPixel(display, screen);
    const unsigned width = static_cast<unsigned>(DisplayWidth(display, screen));
    const unsigned height = static_cast<unsigned>(DisplayHeight(display, screen));
    const Window window = XCreateWindow(
        display, RootWindow(display, screen), 0, 0, width < kOwnWidth ? width : kOwnWidth,
        height < kOwnHeight ? height : kOwnHeight, 0, CopyFromParent, InputOutput,
        CopyFromParent, CWBackPixel, &attributes);
    XStoreName(display, window, "Tolvenra");
    char resourceName[] = "tolvenra";
    char resourceClass[] = "Tolvenra";
    XClassHint hint = {resourceName, resourceClass};
    XSetClassHint(display, window, &hint);
    target.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &target.deleteWindow, 1);
    return window;
}

// Finds or makes the window, checks that it can be drawn on, and reads its
// size. Events are selected before the size is read, so no change is missed.
bool OpenTarget(ModuleWindow& target, const ModuleOptions& options, XWindowAttributes& attributes,
                std::string& error) {
    Display* display = target.display;
    long events = StructureNotifyMask;
    switch (options.target) {
    case DrawTarget::GivenWindow: target.window = options.windowId; break;
    case DrawTarget::RootWindow: target.window = DefaultRootWindow(display); break;
    case DrawTarget::OwnWindow:
        target.window = CreateOwnWindow(target);
        target.own = true;
        events |= KeyPressMask | ButtonPressMask;
        break;
    }
    xErrors.watched = target.window;
    XSelectInput(display, target.window, events);
    if (XGetWindowAttributes(display, target.window, &attributes) == 0 || xErrors.windowGone) {
        error = "there is no window " + WindowName(target.window) + " on display " +
                DisplayString(display);
        return false;
    }
    if (attributes.c_class != InputOutput) {
        error = "window " + WindowName(target.window) + " is input-only and cannot be drawn on";
        return false;
    }
    if (attributes.visual->c_class != TrueColor) {
        error = "window " + WindowName(target.window) +
                " does not have a TrueColor visual; only TrueColor is supported";
        return false;
    }
    return true;
}

// The monitors in the order the server lists them: RandR 1.5's where the
// server has them, else Xinerama's screens, else none.
std::vector<ScreenRect> ListMonitors(Display* display, Window root) {
    std::vector<ScreenRect> monitors;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase) &&
        XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo* listed = XRRGetMonitors(display, root, True, &count);
        for (int i = 0; i < count; ++i) {
            monitors.push_back({listed[i].x, listed[i].y, listed[i].width, listed[i].height});
        }
        if (listed != nullptr) XRRFreeMonitors(listed);
        if (!monitors.empty()) return monitors;
    }
    if (XineramaQueryExtension(display, &eventBase, &errorBase) && XineramaIsActive(display)) {
        int count = 0;
        XineramaScreenInfo* listed = XineramaQueryScreens(display, &count);
        for (int i = 0; i < count; ++i) {
            monitors.push_back({listed[i].x_org, listed[i].y_org, listed[i].width, listed[i].height});
        }
        if (listed != nullptr) XFree(listed);
    }
    return monitors;
}

// The daemon runs one module per monitor, each in a window on its monitor,
// all started in the same second: each adds its monitor's index to the
// seed so that no two show the same picture. A window of our own or the
// root window is one picture, monitor 0's.
std::uint32_t MonitorIndexOf(const ModuleWindow& target, const ModuleOptions& options,
                             const XWindowAttributes& attributes) {
    if (options.target != DrawTarget::GivenWindow) return 0;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(target.display, target.window, attributes.root, 0, 0, &x, &y,
                               &child)) {
        return 0;
    }
    const std::vector<ScreenRect> monitors = ListMonitors(target.display, attributes.root);
    return MonitorOfWindow({x, y, attributes.width, attributes.height}, monitors.data(),
                           monitors.size());
}

GC CreateLineGc(ModuleWindow& target) {
    XGCValues values = {};
    values.foreground = target.black;
    values.background = target.black;
    values.line_width = 0;
    values.line_style = LineSolid;
    values.cap_style = CapNotLast;
    values.graphics_exposures = False;
    return XCreateGC(target.display, target.window,
                     GCForeground | GCBackground | GCLineWidth | GCLineStyle | GCCapStyle |
                         GCGraphicsExposures,
                     &values);
}

// ConfigureNotify: the daemon resizes its window for the preview; the
// centre and the black radius follow, the coloured radius goes on growing.
void OnConfigure(ModuleWindow& target, const XConfigureEvent& event) {
    if (event.window != target.window) return;
    if (target.pixels != nullptr &&
        (event.width != animationState.width || event.height != animationState.height)) {
        // Without a buffer of the new size, X's lines from here on.
        if (!target.pixels->Resize(event.width, event.height, true)) target.pixels = nullptr;
    }
    animationState.width = event.width;
    animationState.height = event.height;
}

// DestroyNotify: whoever owned the window has finished with us.
void OnDestroy(ModuleWindow& target, const XDestroyWindowEvent& event) {
    if (event.window == target.window) target.quit = true;
}

// KeyPress, ButtonPress: only selected on our own window, which they close.
void OnInput(ModuleWindow& target) { target.quit = target.own; }

// ClientMessage: the window manager's close button.
void OnClientMessage(ModuleWindow& target, const XClientMessageEvent& event) {
    if (target.own && event.format == 32 &&
        static_cast<Atom>(event.data.l[0]) == target.deleteWindow) {
        target.quit = true;
    }
}

void HandleEvent(ModuleWindow& target, XEvent& event) {
    switch (event.type) {
    case ConfigureNotify: OnConfigure(target, event.xconfigure); break;
    case DestroyNotify: OnDestroy(target, event.xdestroywindow); break;
    case KeyPress:
    case ButtonPress: OnInput(target); break;
    case ClientMessage: OnClientMessage(target, event.xclient); break;
    default: break;
    }
}

// One tick of the core on the window.
void OnTick(ModuleWindow& target, const TrueColourFormat& format) {
    if (target.pixels != nullptr) {
        PixelLineSurface surface = target.pixels->Surface();
        RunAnimationTick(animationState, figureTable[0], randomSource, surface,
                         target.pixels->BlackFigure());
        target.pixels->Put(surface);  // returns once the server has the pixels
        return;
    }
    XLineSurface surface(target.display, target.window, target.gc, format, target.black);
    RunAnimationTick(animationState, figureTable[0], randomSource, surface);
    XFlush(target.display);
}

// Events as they come, a tick whenever one is due, until a signal, the
// window's end or a fault. Ticks keep to a deadline so events do not push
// them back; after a stall the next comes one interval later, not in a burst.
int RunModule(ModuleWindow& target, const TrueColourFormat& format, const ModuleOptions& options) {
    Display* display = target.display;
    const int xFd = ConnectionNumber(display);
    const int endFd = EndSignalFd();
    const int maxFd = xFd > endFd ? xFd : endFd;
    TickSchedule schedule(MonotonicMs(), options.intervalMs, options.tickLimit);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            HandleEvent(target, event);
        }
        if (target.quit || xErrors.windowGone) return 0;
        if (xErrors.failed) return 1;

        const std::int64_t now = MonotonicMs();
        if (schedule.Due(now)) {
            OnTick(target, format);
            schedule.Ticked(now);
            continue;
        }
        const std::int64_t wait = schedule.WaitMs(now);
        timeval timeout = {};
        timeout.tv_sec = static_cast<time_t>(wait / 1000);
        timeout.tv_usec = static_cast<suseconds_t>(wait % 1000 * 1000);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(xFd, &readable);
        FD_SET(endFd, &readable);
        const int ready =
            select(maxFd + 1, &readable, nullptr, nullptr, wait >= 0 ? &timeout : nullptr);
        if (ready > 0 && FD_ISSET(endFd, &readable)) return 0;
        if (ready < 0 && errno != EINTR) {
            std::perror("tolvenra: select");
            return 1;
        }
    }
}

int Fail(const std::string& message) { return ReportFailure(LinuxShell::X11, message); }

}  // namespace

int main(int argc, char** argv) {
    ModuleOptions options;
    const int start = StartFromCommandLine(LinuxShell::X11, argc, argv, kUsage, options);
    if (start >= 0) return start;

    ModuleWindow target;
    target.display = XOpenDisplay(options.display);
    if (target.display == nullptr) {
        const char* name = XDisplayName(options.display);
        if (name == nullptr || *name == '\0') {
            return Fail("no display: DISPLAY is not set and no -display given");
        }
        return Fail("cannot open display " + QuotedForMessage(name));
    }
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXConnectionLost);

    XWindowAttributes attributes = {};
    std::string error;
    if (!OpenTarget(target, options, attributes, error)) return Fail(error);
    const TrueColourFormat format(*attributes.visual, attributes.depth);
    target.black = format.PixelOf(0);
    target.gc = CreateLineGc(target);
    if (target.own) {
        XMapWindow(target.display, target.window);
    } else {
        // The picture starts on black, as the Windows saver's window does.
        XFillRectangle(target.display, target.window, target.gc, 0, 0,
                       static_cast<unsigned>(attributes.width),
                       static_cast<unsigned>(attributes.height));
    }

    // GDI's exact lines where the visual allows; TOLVENRA_X_LINES=1 keeps the
    // X server's (the benchmark's floor).
    XPixelWindow pixelWindow(target.display, target.window, target.gc, attributes.visual,
                             attributes.depth);
    const char* xLines = std::getenv("TOLVENRA_X_LINES");
    if ((xLines == nullptr || std::string(xLines) != "1") &&
        XPixelWindow::Suits(target.display, *attributes.visual, attributes.depth) &&
        pixelWindow.Resize(attributes.width, attributes.height, false)) {
        target.pixels = &pixelWindow;
    }

    const std::uint32_t monitor = MonitorIndexOf(target, options, attributes);
    StartAnimation(animationState, randomSource, attributes.width, attributes.height,
                   PictureSeed(AnimationSeed(options), monitor));
    animationState.preference =
        MakePenPreference(options.colourGiven, options.red, options.green, options.blue);
    XFlush(target.display);

    const int status = RunModule(target, format, options);
    pixelWindow.Release();
    XFreeGC(target.display, target.gc);
    if (target.own) XDestroyWindow(target.display, target.window);
    XCloseDisplay(target.display);
    return status;
}
