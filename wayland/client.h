#pragma once
#include <wayland-client.h>

#include <cstdint>
#include <list>
#include <string>

#include "animation/animation_tick.h"
#include "animation/figure.h"
#include "animation/random_source.h"
#include "frame/dismissal.h"
#include "linux_shell/saver_options.h"
#include "linux_shell/tick_schedule.h"
#include "wayland/buffer_pair.h"
#include "wayland/held_keys.h"
#include "wayland/idle_watch.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

struct Client;
struct OutputView;
struct sd_bus;
struct sd_bus_slot;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

// How an output's surface is put over everything: a layer-shell overlay
// where the compositor offers one (it leaves other programs' windows as
// they are), else a full-screen xdg toplevel. Chosen once, when the first
// globals are in.
struct SurfaceRole {
    const char* name;
    // Gives the new surface its role; the caller commits.
    void (*give)(OutputView& view);
    // Destroys the role's objects, before the surface goes.
    void (*take)(OutputView& view);
};
extern const SurfaceRole kLayerShellRole;   // layer_surface.cpp
extern const SurfaceRole kXdgToplevelRole;  // xdg_toplevel.cpp

// One wl_output and the full-screen picture on it.
struct OutputView {
    Client* client = nullptr;
    std::uint32_t name = 0;  // the registry's
    std::uint32_t index = 0;  // in the order the outputs were announced: its seed
    wl_output* output = nullptr;

    // What the output announced; its surface comes at the first done.
    std::int32_t x = 0, y = 0;  // in the compositor's space
    std::int32_t modeWidth = 0, modeHeight = 0;
    std::int32_t scale = 1;
    bool announced = false;  // a done came

    wl_surface* surface = nullptr;
    xdg_surface* xdgSurface = nullptr;          // the toplevel's role
    xdg_toplevel* toplevel = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr;  // the overlay's role
    bool closed = false;      // the compositor took the surface away for good
    bool configured = false;  // a configure was acknowledged
    std::int32_t configuredWidth = 0, configuredHeight = 0;  // logical; 0: the output's
    std::int32_t bufferScale = 0;

    // The picture: drawn at the buffer's size, from its own start.
    BufferPair pair;
    bool drawing = false;
    AnimationState animation;
    RandomSource random;
    Figure figure;
    TickSchedule schedule;
};

struct Seat {
    Client* client = nullptr;
    std::uint32_t name = 0;
    std::uint32_t version = 0;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_touch* touch = nullptr;
    OutputView* pointerOn = nullptr;  // the surface the pointer is over
    HeldKeys heldKeys;  // the keyboard's, down since the show began
};

struct Client {
    const ModuleOptions* options = nullptr;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    const SurfaceRole* role = nullptr;  // once the first globals are in
    std::list<OutputView> outputs;  // a list: listeners hold their addresses
    std::list<Seat> seats;

    std::uint32_t startSeed = 0;       // output k's picture: PictureSeed(startSeed, k)
    std::uint32_t outputsAnnounced = 0;
    bool globalsListed = false;

    // Whether the saver shows: from the start in a plain run; in -idle
    // mode once the session is idle, until input hides it again.
    bool showing = false;
    bool hide = false;          // input came: hide at the next turn
    std::int64_t upSinceMs = -1;  // this show's first picture went out; -1: not yet
    const IdleWatch* idleWatch = nullptr;
    sd_bus* bus = nullptr;      // the session bus, for GNOME's idle monitor
    sd_bus_slot* idleSlot = nullptr;
    std::uint32_t idleWatchId = 0;
    std::string monitorOwner;   // the idle monitor's unique name: its signals alone count
    sd_bus_slot* activeCall = nullptr;  // the user-active watch asked, no id yet
    std::uint32_t activeWatchId = 0;    // and armed, while the saver shows
    sd_bus_slot* sessionSlots[2] = {};  // gnome-session's inhibitors changed
    sd_bus_slot* checkCall = nullptr;   // is it inhibited, how long idle: asked
    ext_idle_notifier_v1* idleNotifier = nullptr;
    ext_idle_notification_v1* idleNotification = nullptr;
    org_kde_kwin_idle* kdeIdle = nullptr;
    org_kde_kwin_idle_timeout* kdeIdleTimeout = nullptr;

    bool quit = false;          // an end: status 0
    const char* fault = nullptr;  // why it cannot go on: status 1

    // Where the pointer first entered one of our surfaces.
    bool anchored = false;
    ScreenPoint anchor;
};

// Lets go of a protocol object: its release request where the bound version
// has one, so the compositor frees it at once, else only our proxy.
template <class Proxy>
void LetGo(Proxy*& proxy, bool canRelease, void (*release)(Proxy*), void (*destroy)(Proxy*)) {
    if (proxy == nullptr) return;
    (canRelease ? release : destroy)(proxy);
    proxy = nullptr;
}

// outputs.cpp
void AddOutput(Client& client, std::uint32_t name, std::uint32_t version);
void RemoveOutput(Client& client, std::uint32_t name);
// For outputs announced before the globals were all known.
void CreateWaitingSurfaces(Client& client);
void DestroyOutputView(OutputView& view);
// The role's configure, acknowledged: WIDTH x HEIGHT logical, 0 for the output's.
void SurfaceConfigured(OutputView& view, std::int32_t width, std::int32_t height);
// The compositor will not show this surface again: it goes, the others stay.
void SurfaceClosed(OutputView& view);
// Surfaces on every output, each picture from a new start seed.
void ShowSaver(Client& client);
// Every surface and its buffers gone; the outputs stay.
void HideSaver(Client& client);
// Input or the compositor's close: the end of a plain run, in -idle mode
// the saver hidden until the session is idle again.
void EndShow(Client& client);
void RunDueTicks(Client& client, std::int64_t nowMs);
std::int64_t SoonestTickWait(const Client& client, std::int64_t nowMs);

// input.cpp
void AddSeat(Client& client, std::uint32_t name, std::uint32_t version);
void RemoveSeat(Client& client, std::uint32_t name);
void DestroySeat(Seat& seat);
// Forgets an output's surface, which is going away.
void ForgetSurface(Client& client, const OutputView& view);
