// The overlay role: a layer surface above every window on its output. It
// takes no window's place, so a program that was full screen stays so.
#include "wayland/client.h"

namespace {

void OnConfigure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial,
                 std::uint32_t width, std::uint32_t height) {
    OutputView& view = *static_cast<OutputView*>(data);
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    // A compositor's sizes are far below 2^31; 0 leaves the output's size.
    SurfaceConfigured(view, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

// Its output going away, for one: this surface goes, the others stay.
void OnClosed(void* data, zwlr_layer_surface_v1*) { SurfaceClosed(*static_cast<OutputView*>(data)); }

const zwlr_layer_surface_v1_listener kListener = {OnConfigure, OnClosed};

void Give(OutputView& view) {
    view.layerSurface = zwlr_layer_shell_v1_get_layer_surface(
        view.client->layerShell, view.surface, view.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
        "tolvenra");
    zwlr_layer_surface_v1_add_listener(view.layerSurface, &kListener, &view);
    // The whole output, whatever its size: all four edges and no size of ours.
    zwlr_layer_surface_v1_set_anchor(
        view.layerSurface,
        ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
            ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(view.layerSurface, 0, 0);
    // -1: over panels too, not beside them.
    zwlr_layer_surface_v1_set_exclusive_zone(view.layerSurface, -1);
    // Keys come to us, so a key ends the run and reaches no window beneath.
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        view.layerSurface, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
}

void Take(OutputView& view) {
    if (view.layerSurface != nullptr) zwlr_layer_surface_v1_destroy(view.layerSurface);
    view.layerSurface = nullptr;
}

}  // namespace

const SurfaceRole kLayerShellRole = {"wlr-layer-shell overlay", Give, Take};
