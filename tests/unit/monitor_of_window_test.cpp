/*
 * Table test of MonitorOfWindow, which returns the index of the monitor a window belongs to: the
 * first one holding the window's centre, else the one it overlaps most, else 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "linux_shell/monitor_of_window.h"

namespace {

struct Case {
    const char* what;
    std::vector<ScreenRect> monitors;
    ScreenRect window;
    // An index into monitors as listed, not ordered by position; it is 0 for an empty list too.
    std::uint32_t monitor;
};

// Two heads side by side, as the daemon test's Xephyr lays them out.
const std::vector<ScreenRect> kHeads = {{0, 0, 800, 600}, {800, 0, 640, 480}};
// The same with a gap of 200 pixels between them.
const std::vector<ScreenRect> kApart = {{0, 0, 800, 600}, {1000, 0, 640, 480}};

TEST(MonitorOfWindow, Table) {
    // Right and bottom edges are outside a monitor: a window at x 700, 200 wide, has its centre at
    // 800, on the second head, while 797 + 2.5 = 799.5 is on the first. In the row below the
    // shorter head, the centre (900, 480) is on neither, so areas decide: 100 * 160 = 16000
    // against 300 * 80 = 24000. Equal areas go to the earlier monitor.
    const Case cases[] = {
        {"no monitors listed", {}, {0, 0, 800, 600}, 0},
        {"one monitor", {{0, 0, 1024, 768}}, {0, 0, 1024, 768}, 0},
        {"the first head's full-screen window", kHeads, {0, 0, 800, 600}, 0},
        {"the second head's full-screen window", kHeads, {800, 0, 640, 480}, 1},
        {"a preview inside a dialog on the second head", kHeads, {1000, 100, 200, 150}, 1},
        {"across the edge, its centre on the second", kHeads, {700, 100, 400, 300}, 1},
        {"across the edge, its centre on the first", kHeads, {500, 100, 400, 300}, 0},
        {"its centre exactly on the edge: the right-hand head", kHeads, {700, 0, 200, 100}, 1},
        {"a half-pixel centre just left of the edge", kHeads, {797, 0, 5, 100}, 0},
        {"its centre below the shorter head: the one it overlaps most", kHeads,
         {700, 400, 400, 160}, 1},
        {"its centre in a gap: more of it on the second", kApart, {760, 0, 400, 100}, 1},
        {"its centre in a gap: equal parts, the first", kApart, {750, 0, 300, 100}, 0},
        {"off every monitor", kHeads, {5000, 5000, 100, 100}, 0},
        {"mirrored monitors: the first listed", {{0, 0, 800, 600}, {0, 0, 800, 600}},
         {0, 0, 800, 600}, 0},
        {"the server's order, not left to right", {{800, 0, 640, 480}, {0, 0, 800, 600}},
         {0, 0, 800, 600}, 1},
        {"a monitor inside another: the first holding the centre",
         {{0, 0, 1920, 1080}, {0, 0, 800, 600}}, {0, 0, 800, 600}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonitorOfWindow(c.window, c.monitors.data(), c.monitors.size()), c.monitor)
            << c.what;
    }
}

}  // namespace
