#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linux_shell/saver_options.h"
#include "linux_shell/tick_schedule.h"

namespace {

// Ticks at 1000 ms intervals from t = 0, with the times the loop woke at.
std::vector<std::int64_t> TicksAt(TickSchedule schedule, const std::vector<std::int64_t>& wakes) {
    std::vector<std::int64_t> drawn;
    for (const std::int64_t now : wakes) {
        if (schedule.Due(now)) {
            drawn.push_back(now);
            schedule.Ticked(now);
        }
    }
    return drawn;
}

TEST(TickSchedule, KeepsToTheDeadlineWhenWokenLate) {
    // Woken 30 ms late each time: the ticks stay on the 1000 ms grid, they
    // do not drift by the lateness.
    TickSchedule schedule(0, 1000, 0);
    EXPECT_EQ(schedule.WaitMs(0), 1000);
    schedule.Ticked(1030);
    EXPECT_EQ(schedule.WaitMs(1030), 970);
    EXPECT_FALSE(schedule.Due(1999));
    EXPECT_TRUE(schedule.Due(2000));
}

TEST(TickSchedule, AStallGivesOneTickNotABurst) {
    // Asleep from 1000 to 5500: one tick at 5500, the next a full interval on.
    EXPECT_EQ(TicksAt(TickSchedule(0, 1000, 0), {1000, 5500, 5600, 6000, 6499, 6500}),
              (std::vector<std::int64_t>{1000, 5500, 6500}));
}

TEST(TickSchedule, StandsStillAfterTheLimit) {
    TickSchedule schedule(0, 200, 2);
    EXPECT_EQ(TicksAt(schedule, {200, 400, 600, 800}), (std::vector<std::int64_t>{200, 400}));
    schedule.Ticked(200);
    schedule.Ticked(400);
    EXPECT_FALSE(schedule.Ticking());
    EXPECT_EQ(schedule.WaitMs(10000), -1);
    EXPECT_EQ(SoonerWait(-1, 30), 30);
    EXPECT_EQ(SoonerWait(40, -1), 40);
    EXPECT_EQ(SoonerWait(40, 30), 30);
    EXPECT_EQ(SoonerWait(-1, -1), -1);
}

struct Parsed {
    bool ok;
    std::string error;
    ModuleOptions options;
};

Parsed Parse(LinuxShell shell, std::vector<const char*> args, ModuleEnvironment environment = {}) {
    args.insert(args.begin(), "prog");
    Parsed parsed;
    parsed.ok = ParseModuleOptions(shell, static_cast<int>(args.size()), args.data(), environment,
                                   parsed.options, parsed.error);
    return parsed;
}

TEST(SaverOptions, ColoursAndTestVariablesMeanTheSameInBothShells) {
    ModuleEnvironment environment;
    environment.seed = "946684800";
    environment.ticks = "12";
    environment.intervalMs = "200";
    for (const LinuxShell shell : {LinuxShell::X11, LinuxShell::Wayland}) {
        const Parsed p = Parse(shell, {"-red", "255", "--blue", "7"}, environment);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_TRUE(p.options.colourGiven);
        EXPECT_EQ(p.options.red, 255u);
        EXPECT_EQ(p.options.green, 0u);
        EXPECT_EQ(p.options.blue, 7u);
        EXPECT_EQ(AnimationSeed(p.options), 946684800u);
        EXPECT_EQ(p.options.tickLimit, 12u);
        EXPECT_EQ(p.options.intervalMs, 200u);
        EXPECT_EQ(Parse(shell, {"-green", "256"}).error,
                  "-green: '256' is not a number from 0 to 255");
        environment.ticks = "0";
        EXPECT_EQ(Parse(shell, {}, environment).error,
                  "TOLVENRA_TICKS: '0' is not a number from 1 to 1000000");
        environment.ticks = "12";
    }
}

TEST(SaverOptions, EachOutputIsSeededOneOnFromTheOneBefore) {
    EXPECT_EQ(PictureSeed(946684800u, 0), 946684800u);
    EXPECT_EQ(PictureSeed(946684800u, 2), 946684802u);
    // A seed near the top wraps, as the core's unsigned arithmetic does.
    EXPECT_EQ(PictureSeed(0xFFFFFFFFu, 1), 0u);
}

TEST(SaverOptions, WindowsAndDisplaysAreX11Only) {
    ModuleEnvironment daemon;
    daemon.saverWindow = "0x400001";
    EXPECT_EQ(Parse(LinuxShell::X11, {"-root"}, daemon).options.target, DrawTarget::GivenWindow);
    EXPECT_EQ(Parse(LinuxShell::X11, {"-display", ":3"}).options.display, std::string(":3"));
    for (const char* option : {"-root", "-window-id", "-display"}) {
        const Parsed p = Parse(LinuxShell::Wayland, {option, "1"});
        EXPECT_FALSE(p.ok) << option;
        EXPECT_EQ(p.error, std::string("unknown option '") + option + "'");
    }
    // A Wayland client started under an X11 daemon's variable still draws
    // on its own surfaces.
    const Parsed wayland = Parse(LinuxShell::Wayland, {}, daemon);
    ASSERT_TRUE(wayland.ok);
    EXPECT_EQ(wayland.options.target, DrawTarget::OwnWindow);
}

TEST(SaverOptions, IdleIsTheWaylandClientsOnlyAndTakesSecondsFrom1To86400) {
    EXPECT_EQ(Parse(LinuxShell::Wayland, {}).options.idleSeconds, 0u);
    EXPECT_EQ(Parse(LinuxShell::Wayland, {"-idle", "1"}).options.idleSeconds, 1u);
    EXPECT_EQ(Parse(LinuxShell::Wayland, {"--idle", "86400"}).options.idleSeconds, 86400u);
    const struct {
        std::vector<const char*> args;
        const char* error;
    } bad[] = {
        {{"-idle", "0"}, "-idle: '0' is not a number of seconds from 1 to 86400"},
        {{"-idle", "-1"}, "-idle: '-1' is not a number of seconds from 1 to 86400"},
        {{"-idle", "86401"}, "-idle: '86401' is not a number of seconds from 1 to 86400"},
        {{"-idle", "x"}, "-idle: 'x' is not a number of seconds from 1 to 86400"},
        {{"-idle", "2s"}, "-idle: '2s' is not a number of seconds from 1 to 86400"},
        {{"-idle"}, "-idle needs a number of seconds from 1 to 86400"},
    };
    for (const auto& row : bad) {
        const Parsed p = Parse(LinuxShell::Wayland, row.args);
        EXPECT_FALSE(p.ok) << row.error;
        EXPECT_EQ(p.error, row.error);
    }
    EXPECT_EQ(Parse(LinuxShell::X11, {"-idle", "2"}).error, "unknown option '-idle'");
}

}  // namespace
