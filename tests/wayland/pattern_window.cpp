// Another program's window for the saver to cover: an xdg-shell toplevel,
// app_id tolvenra-pattern, that asks to be full screen and fills whatever
// size each configure gives it with 8x8 checks of two colours, neither of
// them black nor one the saver's known seed draws, so any of it that shows
// through the saver's picture is a difference. With -inhibit it holds an
// idle inhibitor on its surface, as a video player does.
//
//   pattern_window [-inhibit]
//
// Prints "shown WxH" once the compositor has its first full-screen buffer;
// SIGTERM ends it with 0, the compositor going away with 1.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

constexpr std::uint32_t kLight = 0xff40c0e0;
constexpr std::uint32_t kDark = 0xffe04080;

struct Window {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    zwp_idle_inhibit_manager_v1* inhibitManager = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    std::int32_t width = 0, height = 0;          // the buffer's
    std::int32_t wantWidth = 0, wantHeight = 0;  // the last toplevel configure's
    bool fullScreen = false, wantFullScreen = false;
    bool configured = false;
};

volatile sig_atomic_t terminated = 0;

// libwayland's dispatch polls again after EINTR, so a flag would never be
// seen; the compositor frees what was ours when the socket closes.
void OnTerm(int) { _exit(0); }

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
    Window& w = *static_cast<Window*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        w.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        w.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        w.shell = static_cast<xdg_wm_base*>(
            wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
        w.inhibitManager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }

const xdg_wm_base_listener kShell = {OnPing};

void OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                         wl_array* states) {
    Window& w = *static_cast<Window*>(data);
    w.wantWidth = width;
    w.wantHeight = height;
    w.wantFullScreen = false;
    for (auto* state = static_cast<std::uint32_t*>(states->data);
         reinterpret_cast<char*>(state) < static_cast<char*>(states->data) + states->size; ++state)
        if (*state == XDG_TOPLEVEL_STATE_FULLSCREEN) w.wantFullScreen = true;
}

void OnToplevelClose(void*, xdg_toplevel*) {}

// Bound at version 1: the bounds and capabilities never come.
const xdg_toplevel_listener kToplevel = {OnToplevelConfigure, OnToplevelClose, nullptr, nullptr};

// A buffer of the size asked for, the checks drawn once into it.
bool Fill(Window& w, std::int32_t width, std::int32_t height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    const int fd = memfd_create("tolvenra-pattern", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) return false;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) return false;
    auto* pixels = static_cast<std::uint32_t*>(memory);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = ((x / 8 + y / 8) % 2) ? kDark : kLight;
    munmap(memory, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(w.shm, fd, static_cast<std::int32_t>(bytes));
    close(fd);
    if (w.buffer != nullptr) wl_buffer_destroy(w.buffer);
    w.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    w.width = width;
    w.height = height;
    return true;
}

void OnSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    Window& w = *static_cast<Window*>(data);
    xdg_surface_ack_configure(surface, serial);
    // Before the compositor picks a size, any will do; it then gives one.
    const std::int32_t width = w.wantWidth > 0 ? w.wantWidth : 64;
    const std::int32_t height = w.wantHeight > 0 ? w.wantHeight : 64;
    if ((width != w.width || height != w.height) && !Fill(w, width, height)) {
        std::fprintf(stderr, "pattern_window: no %dx%d buffer\n", width, height);
        terminated = 1;
        return;
    }
    wl_surface_attach(w.surface, w.buffer, 0, 0);
    wl_surface_damage(w.surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(w.surface);
    w.fullScreen = w.wantFullScreen && w.wantWidth > 0 && w.wantHeight > 0;
    w.configured = true;
}

const xdg_surface_listener kSurface = {OnSurfaceConfigure};

}  // namespace

int main(int argc, char** argv) {
    const bool inhibit = argc > 1 && std::strcmp(argv[1], "-inhibit") == 0;
    struct sigaction term = {};
    term.sa_handler = OnTerm;
    sigaction(SIGTERM, &term, nullptr);
    sigaction(SIGINT, &term, nullptr);

    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "pattern_window: no Wayland display\n");
        return 1;
    }
    Window w;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &w);
    wl_display_roundtrip(display);
    if (w.compositor == nullptr || w.shm == nullptr || w.shell == nullptr) {
        std::fprintf(stderr, "pattern_window: no wl_compositor, wl_shm or xdg_wm_base\n");
        return 1;
    }
    if (inhibit && w.inhibitManager == nullptr) {
        std::fprintf(stderr, "pattern_window: no zwp_idle_inhibit_manager_v1\n");
        return 1;
    }
    xdg_wm_base_add_listener(w.shell, &kShell, nullptr);
    w.surface = wl_compositor_create_surface(w.compositor);
    if (inhibit) zwp_idle_inhibit_manager_v1_create_inhibitor(w.inhibitManager, w.surface);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(w.shell, w.surface);
    xdg_surface_add_listener(surface, &kSurface, &w);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, &w);
    xdg_toplevel_set_app_id(toplevel, "tolvenra-pattern");
    xdg_toplevel_set_title(toplevel, "tolvenra-pattern");
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
    wl_surface_commit(w.surface);

    bool told = false;
    while (!terminated) {
        if (wl_display_dispatch(display) < 0) {
            if (errno == EINTR) continue;
            if (terminated) break;
            std::fprintf(stderr, "pattern_window: the compositor went away\n");
            return 1;
        }
        if (!told && w.fullScreen) {
            // The round trip has the compositor take the commit before we say so.
            wl_display_roundtrip(display);
            std::printf("shown %dx%d\n", w.width, w.height);
            std::fflush(stdout);
            told = true;
        }
    }
    wl_display_disconnect(display);
    return 0;
}
