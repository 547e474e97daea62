/*
 * Finds a window's monitor in two passes: the first looks for the window's centre, the second
 * compares overlap areas when no monitor holds it.
 */
#include "linux_shell/monitor_of_window.h"

namespace {

// The centre pixel, rounded down: a half-pixel centre lies on the same side
// of a monitor's edge as the pixel before it.
bool HoldsCentre(const ScreenRect& monitor, const ScreenRect& window) {
    // Widening to 64 bits before adding keeps large coordinates from overflowing.
    const std::int64_t cx = std::int64_t{window.x} + window.width / 2;
    const std::int64_t cy = std::int64_t{window.y} + window.height / 2;
    // The far edges are excluded: x 1900 and width 41 give centre 1920, which belongs to a monitor
    // starting at 1920, not one ending there.
    return monitor.x <= cx && cx < std::int64_t{monitor.x} + monitor.width && monitor.y <= cy &&
           cy < std::int64_t{monitor.y} + monitor.height;
}

std::int64_t Overlap(std::int64_t start1, std::int64_t length1, std::int64_t start2,
                     std::int64_t length2) {
    const std::int64_t start = start1 > start2 ? start1 : start2;
    const std::int64_t end1 = start1 + length1, end2 = start2 + length2;
    const std::int64_t end = end1 < end2 ? end1 : end2;
    // Separate spans give 0, so two negative lengths cannot multiply into a positive area.
    return end > start ? end - start : 0;
}

}  // namespace

std::uint32_t MonitorOfWindow(const ScreenRect& window, const ScreenRect* monitors,
                              std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (HoldsCentre(monitors[i], window)) return static_cast<std::uint32_t>(i);
    }
    std::uint32_t best = 0;
    std::int64_t bestArea = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ScreenRect& m = monitors[i];
        const std::int64_t area = Overlap(window.x, window.width, m.x, m.width) *
                                  Overlap(window.y, window.height, m.y, m.height);
        if (area > bestArea) {
            best = static_cast<std::uint32_t>(i);
            bestArea = area;
        }
    }
    return best;
}
