// The fallback role: a full-screen xdg toplevel on the output, for
// compositors without a layer shell (GNOME, weston).
#include "wayland/client.h"

namespace {

void OnSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    OutputView& view = *static_cast<OutputView*>(data);
    xdg_surface_ack_configure(surface, serial);
    SurfaceConfigured(view, view.configuredWidth, view.configuredHeight);
}

const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

// The size comes first; the surface's configure applies it.
void OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                         wl_array*) {
    OutputView& view = *static_cast<OutputView*>(data);
    view.configuredWidth = width;
    view.configuredHeight = height;
}

// The compositor asks us to go: as good as a key.
void OnToplevelClose(void* data, xdg_toplevel*) {
    EndShow(*static_cast<OutputView*>(data)->client);
}

void OnToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose,
                                                 OnToplevelBounds, OnToplevelCapabilities};

void Give(OutputView& view) {
    Client& client = *view.client;
    view.xdgSurface = xdg_wm_base_get_xdg_surface(client.wmBase, view.surface);
    xdg_surface_add_listener(view.xdgSurface, &kSurfaceListener, &view);
    view.toplevel = xdg_surface_get_toplevel(view.xdgSurface);
    xdg_toplevel_add_listener(view.toplevel, &kToplevelListener, &view);
    xdg_toplevel_set_app_id(view.toplevel, "tolvenra");
    xdg_toplevel_set_title(view.toplevel, "Tolvenra");
    xdg_toplevel_set_fullscreen(view.toplevel, view.output);
}

void Take(OutputView& view) {
    if (view.toplevel != nullptr) xdg_toplevel_destroy(view.toplevel);
    if (view.xdgSurface != nullptr) xdg_surface_destroy(view.xdgSurface);
    view.toplevel = nullptr;
    view.xdgSurface = nullptr;
}

}  // namespace

const SurfaceRole kXdgToplevelRole = {"xdg-shell full-screen toplevel", Give, Take};
