// The outputs: one surface each, over everything on it, with a picture of
// its own.
#include <wayland-client.h>

#include "wayland/client.h"

namespace {

constexpr std::uint32_t kOutputVersion = 3;  // scale and done; release

void StartPicture(OutputView& view, std::int32_t width, std::int32_t height);

// Until the first configure, the size the compositor will give us.
void LogicalSize(const OutputView& view, std::int32_t& width, std::int32_t& height) {
    width = view.configuredWidth;
    height = view.configuredHeight;
    // 0 x 0 leaves the size to us: the whole output.
    if (width <= 0 || height <= 0) {
        width = view.modeWidth / view.scale;
        height = view.modeHeight / view.scale;
    }
}

// A new size or scale starts the picture again; otherwise the commit only
// applies the acknowledged state.
void ApplyConfigure(OutputView& view) {
    std::int32_t width = 0, height = 0;
    LogicalSize(view, width, height);
    if (width <= 0 || height <= 0) {
        wl_surface_commit(view.surface);
        return;
    }
    if (view.bufferScale != view.scale || view.pair.width != width * view.scale ||
        view.pair.height != height * view.scale) {
        StartPicture(view, width, height);
        return;
    }
    wl_surface_commit(view.surface);
}

// The surface, given its role; drawn once configured.
void CreateSurface(OutputView& view) {
    Client& client = *view.client;
    view.surface = wl_compositor_create_surface(client.compositor);
    wl_surface_set_user_data(view.surface, &view);
    client.role->give(view);
    wl_surface_commit(view.surface);
}

// The role's objects, the buffers and the surface; the output stays.
void DestroySurface(OutputView& view) {
    ForgetSurface(*view.client, view);
    DestroyBufferPair(view.pair);
    view.drawing = false;
    view.configured = false;
    if (view.client->role != nullptr) view.client->role->take(view);
    if (view.surface != nullptr) wl_surface_destroy(view.surface);
    view.surface = nullptr;
}

// The compositor may skip blending what lies under us.
void SetOpaque(OutputView& view, std::int32_t width, std::int32_t height) {
    wl_region* region = wl_compositor_create_region(view.client->compositor);
    wl_region_add(region, 0, 0, width, height);
    wl_surface_set_opaque_region(view.surface, region);
    wl_region_destroy(region);
}

// New buffers, black and damaged whole, the black figure listed afresh,
// and the core started at their size: the picture a run at this size
// shows, from its first tick.
void StartPicture(OutputView& view, std::int32_t width, std::int32_t height) {
    Client& client = *view.client;
    DestroyBufferPair(view.pair);
    view.drawing = false;
    const std::int32_t scale = view.scale;
    if (!CreateBufferPair(view.pair, client.shm, width * scale, height * scale)) {
        client.fault = "cannot make the picture's shared-memory buffers";
        return;
    }
    view.bufferScale = scale;
    wl_surface_set_buffer_scale(view.surface, scale);
    SetOpaque(view, width, height);
    wl_surface_attach(view.surface, view.pair.buffers[0].buffer, 0, 0);
    wl_surface_damage_buffer(view.surface, 0, 0, view.pair.width, view.pair.height);
    wl_surface_commit(view.surface);
    MarkShown(view.pair, 0, PixelBox{});
    if (client.upSinceMs < 0) client.upSinceMs = MonotonicMs();

    const ModuleOptions& options = *client.options;
    StartAnimation(view.animation, view.random, view.pair.width, view.pair.height,
                   PictureSeed(client.startSeed, view.index));
    view.animation.preference =
        MakePenPreference(options.colourGiven, options.red, options.green, options.blue);
    view.figure = Figure{};
    view.schedule = TickSchedule(MonotonicMs(), options.intervalMs, options.tickLimit);
    view.drawing = true;
}

// One tick into a buffer the compositor does not hold, and only the box it
// wrote damaged (and copied into the other buffer before that one's next
// tick).
void TickOutput(OutputView& view, std::int64_t nowMs) {
    const int index = TakeFreeBuffer(view.pair);
    if (index < 0) return;  // due still: it comes with the next release
    PixelLineSurface surface = SurfaceOf(view.pair, index);
    RunAnimationTick(view.animation, view.figure, view.random, surface, view.pair.black);
    view.schedule.Ticked(nowMs);
    const PixelBox changed = surface.Changed();
    if (changed.Empty()) return;
    wl_surface_attach(view.surface, view.pair.buffers[index].buffer, 0, 0);
    wl_surface_damage_buffer(view.surface, changed.left, changed.top,
                             changed.right - changed.left + 1, changed.bottom - changed.top + 1);
    wl_surface_commit(view.surface);
    MarkShown(view.pair, index, changed);
}

void OnGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                std::int32_t, std::int32_t, const char*, const char*, std::int32_t) {
    OutputView& view = *static_cast<OutputView*>(data);
    view.x = x;
    view.y = y;
}

void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    OutputView& view = *static_cast<OutputView*>(data);
    view.modeWidth = width;
    view.modeHeight = height;
}

void OnScale(void* data, wl_output*, std::int32_t factor) {
    static_cast<OutputView*>(data)->scale = factor > 0 ? factor : 1;
}

// The output's state is complete: its surface comes now, and a new scale
// or a mode that a size-less configure waited for starts its picture.
void OnDone(void* data, wl_output*) {
    OutputView& view = *static_cast<OutputView*>(data);
    view.announced = true;
    if (view.surface == nullptr) {
        const Client& client = *view.client;
        if (client.globalsListed && client.showing && !view.closed) CreateSurface(view);
    } else if (view.configured && (!view.drawing || view.scale != view.bufferScale)) {
        ApplyConfigure(view);
    }
}

void OnName(void*, wl_output*, const char*) {}
void OnDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName,
                                            OnDescription};

}  // namespace

void AddOutput(Client& client, std::uint32_t name, std::uint32_t version) {
    client.outputs.emplace_back();
    OutputView& view = client.outputs.back();
    view.client = &client;
    view.name = name;
    view.index = client.outputsAnnounced++;
    const std::uint32_t bound = version < kOutputVersion ? version : kOutputVersion;
    view.output = static_cast<wl_output*>(
        wl_registry_bind(client.registry, name, &wl_output_interface, bound));
    wl_output_add_listener(view.output, &kOutputListener, &view);
}

void CreateWaitingSurfaces(Client& client) {
    if (!client.showing) return;
    for (OutputView& view : client.outputs) {
        if (view.announced && view.surface == nullptr && !view.closed) CreateSurface(view);
    }
}

void SurfaceConfigured(OutputView& view, std::int32_t width, std::int32_t height) {
    view.configured = true;
    view.configuredWidth = width;
    view.configuredHeight = height;
    ApplyConfigure(view);
}

void SurfaceClosed(OutputView& view) {
    DestroySurface(view);
    view.closed = true;
}

void ShowSaver(Client& client) {
    client.showing = true;
    client.startSeed = AnimationSeed(*client.options);
    client.upSinceMs = -1;
    for (Seat& seat : client.seats) seat.heldKeys = HeldKeys{};
    for (OutputView& view : client.outputs) view.closed = false;
    CreateWaitingSurfaces(client);
    if (client.idleWatch != nullptr && client.idleWatch->shown != nullptr) {
        client.idleWatch->shown(client);
    }
}

void HideSaver(Client& client) {
    for (OutputView& view : client.outputs) DestroySurface(view);
    client.showing = false;
    client.anchored = false;  // the next show anchors the pointer anew
    if (client.idleWatch != nullptr && client.idleWatch->hidden != nullptr) {
        client.idleWatch->hidden(client);
    }
}

void SessionIdle(Client& client) {
    if (!client.showing) ShowSaver(client);
}

void UserBack(Client& client) {
    if (client.showing) client.hide = true;
}

void EndShow(Client& client) {
    if (client.options->idleSeconds == 0) {
        client.quit = true;
    } else {
        UserBack(client);
    }
}

void DestroyOutputView(OutputView& view) {
    DestroySurface(view);
    LetGo(view.output, wl_output_get_version(view.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION,
          wl_output_release, wl_output_destroy);
}

void RemoveOutput(Client& client, std::uint32_t name) {
    for (auto view = client.outputs.begin(); view != client.outputs.end(); ++view) {
        if (view->name == name) {
            DestroyOutputView(*view);
            client.outputs.erase(view);
            return;
        }
    }
}

void RunDueTicks(Client& client, std::int64_t nowMs) {
    for (OutputView& view : client.outputs) {
        if (view.drawing && view.schedule.Due(nowMs)) TickOutput(view, nowMs);
    }
}

// A picture whose buffers are both held waits for a release, not the clock.
std::int64_t SoonestTickWait(const Client& client, std::int64_t nowMs) {
    std::int64_t wait = -1;
    for (const OutputView& view : client.outputs) {
        if (view.drawing && HasFreeBuffer(view.pair)) {
            wait = SoonerWait(wait, view.schedule.WaitMs(nowMs));
        }
    }
    return wait;
}
