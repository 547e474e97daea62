// tolvenra-wayland: the string-art saver as a Wayland client, over
// everything on every output. The art is the animation core's; this file only connects,
// runs the event loop with its once-a-tick deadline, and ends the run.
#include <poll.h>
#include <wayland-client.h>
#if TOLVENRA_IDLE_MODE
#include <systemd/sd-bus.h>
#endif

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "linux_shell/end_signals.h"
#include "linux_shell/saver_options.h"
#include "linux_shell/tick_schedule.h"
#include "ext-idle-notify-v1-client-protocol.h"
#if TOLVENRA_KDE_IDLE
#include "idle-client-protocol.h"
#endif
#include "wayland/client.h"
#include "wayland/idle_watch.h"

namespace {

const char kUsage[] =
    "usage: tolvenra-wayland [-red N] [-green N] [-blue N] [-idle SECONDS] [-help]\n"
    "\n"
    "String art: once a second a black figure and a coloured figure of growing\n"
    "radius, nothing erased. Runs full screen on every output of the Wayland\n"
    "compositor, each with a picture of its own, until a key, a click, a touch\n"
    "or a mouse move ends it. Where the compositor has the layer shell (sway,\n"
    "KDE Plasma, other wlroots compositors) it is an overlay above every window,\n"
    "which leaves the windows as they were; elsewhere (GNOME, weston) it is a\n"
    "full-screen window. An idle daemon starts it, for instance\n"
    "\n"
    "    swayidle -w timeout 300 tolvenra-wayland\n"
    "\n"
    "or it waits for idleness itself with -idle, also on GNOME.\n"
    "\n"
    "  -red N, -green N, -blue N   0..255: once any is given, every coloured\n"
    "                              figure is drawn halfway to that colour\n"
    "                              (components not given are 0)\n"
    "  -idle SECONDS               1..86400: stay running, show once the session\n"
    "                              has been idle this long, hide on input and\n"
    "                              wait again (GNOME's idle monitor, else the\n"
    "                              compositor's idle protocol)\n"
    "  -help                       print this and exit\n";

// libwayland prints its own complaints (an unset XDG_RUNTIME_DIR, say) on
// stderr; the client keeps the last one for its own one-line message.
char libwaylandSaid[256] = "";

void OnLibwaylandLog(const char* format, va_list arguments) {
    std::vsnprintf(libwaylandSaid, sizeof libwaylandSaid, format, arguments);
    std::size_t length = std::strlen(libwaylandSaid);
    while (length > 0 && (libwaylandSaid[length - 1] == '\n' || libwaylandSaid[length - 1] == '.')) {
        libwaylandSaid[--length] = '\0';
    }
    // "error: " says nothing our own line does not.
    constexpr char kPrefix[] = "error: ";
    if (std::strncmp(libwaylandSaid, kPrefix, sizeof kPrefix - 1) == 0) {
        std::memmove(libwaylandSaid, libwaylandSaid + sizeof kPrefix - 1,
                     length - (sizeof kPrefix - 1) + 1);
    }
}

// 4 has damage_buffer, which takes the changed box in the buffer's pixels.
constexpr std::uint32_t kCompositorVersion = 4;
// The layer shell's version 3 has the destroy request; we need nothing later.
constexpr std::uint32_t kLayerShellVersion = 3;

void OnPing(void*, xdg_wm_base* wmBase, std::uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }

const xdg_wm_base_listener kWmBaseListener = {OnPing};

void BindCompositor(Client& client, std::uint32_t name, std::uint32_t version) {
    if (version < kCompositorVersion) return;  // reported once the globals are listed
    client.compositor = static_cast<wl_compositor*>(
        wl_registry_bind(client.registry, name, &wl_compositor_interface, kCompositorVersion));
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    Client& client = *static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        BindCompositor(client, name, version);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        client.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        client.wmBase = static_cast<xdg_wm_base*>(
            wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(client.wmBase, &kWmBaseListener, &client);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        client.layerShell = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(
            registry, name, &zwlr_layer_shell_v1_interface,
            version < kLayerShellVersion ? version : kLayerShellVersion));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
        client.idleNotifier = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
#if TOLVENRA_KDE_IDLE
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
        client.kdeIdle = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
#endif
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        AddOutput(client, name, version);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        AddSeat(client, name, version);
    }
}

// Outputs and seats may go; the others are the compositor's for good.
void OnGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    Client& client = *static_cast<Client*>(data);
    RemoveOutput(client, name);
    RemoveSeat(client, name);
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// -idle: GNOME's idle monitor where the session bus has it, else the
// compositor's idle protocol.
void StartIdleWatch(Client& client) {
#if TOLVENRA_IDLE_MODE
    for (const IdleWatch* watch : {&kGnomeIdleWatch, &kWaylandIdleWatch,
#if TOLVENRA_KDE_IDLE
                                   &kKdeIdleWatch,
#endif
                                  }) {
        if (watch->offered(client)) {
            if (watch->start(client, client.options->idleSeconds)) client.idleWatch = watch;
            return;
        }
    }
#endif
    client.fault = "-idle: neither GNOME's org.gnome.Mutter.IdleMonitor on the session bus nor "
                   "the compositor's ext_idle_notifier_v1 (or org_kde_kwin_idle) is there to say "
                   "when the session is idle";
}

// The first globals are all in: without these nothing can be shown, and
// the role is chosen for good.
void OnGlobalsListed(void* data, wl_callback* callback, std::uint32_t) {
    Client& client = *static_cast<Client*>(data);
    wl_callback_destroy(callback);
    client.globalsListed = true;
    if (client.compositor == nullptr) {
        client.fault = "the compositor has no wl_compositor of version 4 or later";
    } else if (client.shm == nullptr) {
        client.fault = "the compositor has no wl_shm";
    } else if (client.layerShell == nullptr && client.wmBase == nullptr) {
        client.fault = "the compositor has neither zwlr_layer_shell_v1 nor xdg_wm_base (xdg-shell)";
    } else {
        client.role = client.layerShell != nullptr ? &kLayerShellRole : &kXdgToplevelRole;
        if (client.options->idleSeconds == 0) {
            ShowSaver(client);
        } else {
            StartIdleWatch(client);
        }
    }
}

const wl_callback_listener kGlobalsListedListener = {OnGlobalsListed};

int LostConnection(Client& client) {
    const int error = wl_display_get_error(client.display);
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(client.display, &interface, &id);
        std::fprintf(stderr,
                     "tolvenra-wayland: lost the connection to the Wayland compositor "
                     "(protocol error %u on %s@%u)\n",
                     code, interface != nullptr ? interface->name : "?", id);
    } else {
        std::fprintf(stderr, "tolvenra-wayland: lost the connection to the Wayland compositor (%s)\n",
                     std::strerror(error != 0 ? error : errno));
    }
    return 1;
}

// How a wait on the socket, the end signals and the bus came out.
enum class Wake { Events, Ended, Lost, Failed };

// The bus's messages that have come, handled; a bus gone is a fault.
void ProcessBus(Client& client) {
#if TOLVENRA_IDLE_MODE
    if (client.bus == nullptr || client.idleWatch != &kGnomeIdleWatch) return;
    int processed;
    while ((processed = sd_bus_process(client.bus, nullptr)) > 0) {}
    if (processed < 0) client.fault = "lost the session bus";
#else
    (void)client;
#endif
}

// What the bus waits for (its socket, and a reply's deadline), added to
// the poll, where GNOME's idle watch is the one in use.
void AddBus(const Client& client, pollfd& fd, std::int64_t& waitMs) {
    fd = {-1, 0, 0};
#if TOLVENRA_IDLE_MODE
    if (client.bus == nullptr || client.idleWatch != &kGnomeIdleWatch) return;
    const int events = sd_bus_get_events(client.bus);
    fd = {sd_bus_get_fd(client.bus), static_cast<short>(events > 0 ? events : POLLIN), 0};
    std::uint64_t deadlineUs = UINT64_MAX;
    if (sd_bus_get_timeout(client.bus, &deadlineUs) > 0 && deadlineUs != UINT64_MAX) {
        const std::int64_t busMs =
            static_cast<std::int64_t>(deadlineUs / 1000) - MonotonicMs();
        waitMs = SoonerWait(waitMs, busMs > 0 ? busMs : 0);
    }
#else
    (void)client;
    (void)waitMs;
#endif
}

// One poll, until the soonest tick at the latest. Reading goes through
// prepare_read, so no event is read by us and left waiting in the socket.
Wake WaitAndRead(Client& client, int displayFd, int endFd) {
    wl_display* display = client.display;
    short socketEvents = POLLIN;
    if (wl_display_flush(display) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(display);
            return Wake::Lost;
        }
        socketEvents |= POLLOUT;  // the rest once the socket takes it
    }
    std::int64_t wait = SoonestTickWait(client, MonotonicMs());
    pollfd fds[3] = {{displayFd, socketEvents, 0}, {endFd, POLLIN, 0}, {-1, 0, 0}};
    AddBus(client, fds[2], wait);
    const int ready = poll(fds, 3, static_cast<int>(wait));
    if (ready < 0 || (fds[1].revents & POLLIN) != 0 ||
        (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) == 0) {
        wl_display_cancel_read(display);
        if (ready >= 0) return (fds[1].revents & POLLIN) != 0 ? Wake::Ended : Wake::Events;
        if (errno == EINTR) return Wake::Events;
        std::perror("tolvenra-wayland: poll");
        return Wake::Failed;
    }
    return wl_display_read_events(display) < 0 ? Wake::Lost : Wake::Events;
}

// What has come is handled and the ticks due are drawn before we sleep.
int RunClient(Client& client) {
    wl_display* display = client.display;
    const int displayFd = wl_display_get_fd(display);
    const int endFd = EndSignalFd();
    for (;;) {
        if (wl_display_dispatch_pending(display) < 0) return LostConnection(client);
        ProcessBus(client);
        if (client.quit) return 0;
        if (client.fault != nullptr) {
            std::fprintf(stderr, "tolvenra-wayland: %s\n", client.fault);
            return 1;
        }
        if (client.hide) {
            client.hide = false;
            HideSaver(client);
        }
        RunDueTicks(client, MonotonicMs());
        if (wl_display_prepare_read(display) != 0) continue;  // more came meanwhile
        switch (WaitAndRead(client, displayFd, endFd)) {
        case Wake::Events: break;
        case Wake::Ended: return 0;
        case Wake::Lost: return LostConnection(client);
        case Wake::Failed: return 1;
        }
    }
}

// Before version 3 the layer shell has no destroy request: only our proxy goes.
void ForgetLayerShell(zwlr_layer_shell_v1* shell) {
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(shell));
}

// Leaves the compositor nothing of ours, as a clean end should.
void Disconnect(Client& client) {
    for (OutputView& view : client.outputs) DestroyOutputView(view);
    client.outputs.clear();
    if (client.idleWatch != nullptr) client.idleWatch->stop(client);
    if (client.idleNotifier != nullptr) ext_idle_notifier_v1_destroy(client.idleNotifier);
#if TOLVENRA_KDE_IDLE
    if (client.kdeIdle != nullptr) org_kde_kwin_idle_destroy(client.kdeIdle);
#endif
    for (Seat& seat : client.seats) DestroySeat(seat);
    client.seats.clear();
    if (client.layerShell != nullptr) {
        LetGo(client.layerShell,
              zwlr_layer_shell_v1_get_version(client.layerShell) >=
                  ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION,
              zwlr_layer_shell_v1_destroy, ForgetLayerShell);
    }
    if (client.wmBase != nullptr) xdg_wm_base_destroy(client.wmBase);
    if (client.shm != nullptr) wl_shm_destroy(client.shm);
    if (client.compositor != nullptr) wl_compositor_destroy(client.compositor);
    wl_registry_destroy(client.registry);
    wl_display_flush(client.display);
    wl_display_disconnect(client.display);
#if TOLVENRA_IDLE_MODE
    if (client.bus != nullptr) sd_bus_flush_close_unref(client.bus);
#endif
}

int Fail(const std::string& message) { return ReportFailure(LinuxShell::Wayland, message); }

int FailToConnect() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') {
        if (std::getenv("WAYLAND_SOCKET") == nullptr) {
            return Fail("no Wayland compositor: WAYLAND_DISPLAY is not set");
        }
        name = "WAYLAND_SOCKET";
    }
    const std::string why = libwaylandSaid[0] != '\0' ? libwaylandSaid : std::strerror(errno);
    return Fail("cannot connect to the Wayland compositor " + QuotedForMessage(name) + ": " + why);
}

}  // namespace

int main(int argc, char** argv) {
    ModuleOptions options;
    const int start = StartFromCommandLine(LinuxShell::Wayland, argc, argv, kUsage, options);
    if (start >= 0) return start;

    Client client;
    client.options = &options;
    if (options.idleSeconds != 0) {
#if TOLVENRA_IDLE_MODE
        // No session bus is no GNOME: the compositor's idle protocol may do.
        if (sd_bus_open_user(&client.bus) < 0) client.bus = nullptr;
#else
        return Fail("-idle: this build has no idle watch (it was built without sd-bus)");
#endif
    }
    wl_log_set_handler_client(OnLibwaylandLog);
    client.display = wl_display_connect(nullptr);
    if (client.display == nullptr) return FailToConnect();
    client.registry = wl_display_get_registry(client.display);
    wl_registry_add_listener(client.registry, &kRegistryListener, &client);
    wl_callback_add_listener(wl_display_sync(client.display), &kGlobalsListedListener, &client);

    const int status = RunClient(client);
    if (status == 0) Disconnect(client);
    return status;
}
