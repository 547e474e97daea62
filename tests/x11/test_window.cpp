// A plain window for the module to be given, as the daemon gives it one:
// mapped at the top left, its id printed once it is on the screen. Black,
// or white so that the module's black start and black figure show.
//
//   x11_test_window WIDTH HEIGHT [white]
//
// It only watches its own destruction; the tests resize it with xdotool and
// end it by pid.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: x11_test_window WIDTH HEIGHT [white]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11_test_window: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel =
        argc == 4 ? WhitePixel(display, screen) : BlackPixel(display, screen);
    attributes.override_redirect = True;  // no window manager moves it
    attributes.event_mask = StructureNotifyMask;
    const Window window = XCreateWindow(
        display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(std::atoi(argv[1])),
        static_cast<unsigned>(std::atoi(argv[2])), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
    XStoreName(display, window, "x11_test_window");
    XMapRaised(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            std::printf("0x%lx\n", window);
            std::fflush(stdout);
        }
        if (event.type == DestroyNotify) return 0;
    }
}
