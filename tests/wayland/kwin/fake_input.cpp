// Input for KWin's seat through its org_kde_kwin_fake_input protocol, which
// KWin grants without asking when started with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. It reads lines of actions from its
// stdin, sends each line's in order and answers "done" once KWin has taken
// them. One process for a whole test: KWin adds an input device for each
// fake-input client and takes it away when it goes, and a pointer that
// comes and goes with every move is not how a person's input comes. Each
// action is one of
//   X,Y        the pointer to X,Y in the compositor's logical space
//   press=N    pointer button N down (1 left, 2 middle, 3 right)
//   release=N  pointer button N up
//   key=CODE   the key with this evdev code pressed and released
//
//   kwin_fake_input <ACTION_LINES
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake-input-client-protocol.h"

namespace {

org_kde_kwin_fake_input* fake = nullptr;

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

// linux/input-event-codes.h's BTN_LEFT, BTN_MIDDLE, BTN_RIGHT, by X's numbers.
bool ButtonCode(const char* number, std::uint32_t& code) {
    const int n = std::atoi(number);
    static const std::uint32_t kCodes[] = {0x110, 0x112, 0x111};
    if (n < 1 || n > 3) return false;
    code = kCodes[n - 1];
    return true;
}

bool Send(const char* action) {
    std::uint32_t code = 0;
    double x = 0, y = 0;
    char rest = 0;
    if (std::strncmp(action, "press=", 6) == 0 && ButtonCode(action + 6, code)) {
        org_kde_kwin_fake_input_button(fake, code, WL_POINTER_BUTTON_STATE_PRESSED);
    } else if (std::strncmp(action, "release=", 8) == 0 && ButtonCode(action + 8, code)) {
        org_kde_kwin_fake_input_button(fake, code, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (std::strncmp(action, "key=", 4) == 0 && std::atoi(action + 4) > 0) {
        code = static_cast<std::uint32_t>(std::atoi(action + 4));
        org_kde_kwin_fake_input_keyboard_key(fake, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(fake, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (std::sscanf(action, "%lf,%lf%c", &x, &y, &rest) == 2) {
        org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kwin_fake_input: no Wayland display\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, nullptr);
    wl_display_roundtrip(display);
    if (fake == nullptr) {
        std::fprintf(stderr, "kwin_fake_input: no org_kde_kwin_fake_input version 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "tolvenra tests", "input for the saver's tests");
    char line[4096];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        for (char* action = std::strtok(line, " \t\n"); action != nullptr;
             action = std::strtok(nullptr, " \t\n")) {
            if (!Send(action)) {
                std::fprintf(stderr, "kwin_fake_input: no such action: %s\n", action);
                return 2;
            }
            // One round trip per action: KWin handles each before the next
            // comes, as a person's would.
            if (wl_display_roundtrip(display) < 0) {
                std::fprintf(stderr, "kwin_fake_input: the compositor went away\n");
                return 1;
            }
        }
        std::printf("done\n");
        std::fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
