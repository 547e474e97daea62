/*
 * Covers two parts the Linux shells share: the timing of animation ticks and the parsing of
 * options and environment variables. The schedule is driven with made-up clock values, so no test
 * sleeps. Options go through Parse, which builds an argument list and returns the success flag,
 * error text and parsed options together. Many checks run for both the X11 and the Wayland shell,
 * to pin down what they have in common and which options only one of them accepts.
 */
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
    // The first tick is due one interval after the start, at 1000. Ticking at 1030 leaves the next
    // deadline at 2000, so 970 ms remain.
    EXPECT_EQ(schedule.WaitMs(0), 1000);
    schedule.Ticked(1030);
    EXPECT_EQ(schedule.WaitMs(1030), 970);
    EXPECT_FALSE(schedule.Due(1999));
    EXPECT_TRUE(schedule.Due(2000));
}

// The deadline after the first tick is 2000. Waking at 5500 is more than an interval late, so the
// missed ticks are dropped and the next is due at 5500 + 1000 = 6500; 6499 is too early.
TEST(TickSchedule, AStallGivesOneTickNotABurst) {
    // Asleep from 1000 to 5500: one tick at 5500, the next a full interval on.
    EXPECT_EQ(TicksAt(TickSchedule(0, 1000, 0), {1000, 5500, 5600, 6000, 6499, 6500}),
              (std::vector<std::int64_t>{1000, 5500, 6500}));
}

TEST(TickSchedule, StandsStillAfterTheLimit) {
    // The third argument limits the number of ticks, and 0 sets no limit. TicksAt used up a copy,
    // so this object still has both ticks left below.
    TickSchedule schedule(0, 200, 2);
    EXPECT_EQ(TicksAt(schedule, {200, 400, 600, 800}), (std::vector<std::int64_t>{200, 400}));
    schedule.Ticked(200);
    schedule.Ticked(400);
    EXPECT_FALSE(schedule.Ticking());
    // -1 means there is nothing to wait for. SoonerWait must therefore not take a plain minimum:
    // -1 with 30 gives 30, and only two -1 values give -1.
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
    // The parser skips the program name in the first place, so one is put there. No null pointer
    // ends the array; the count alone marks its end.
    args.insert(args.begin(), "prog");
    Parsed parsed;
    parsed.ok = ParseModuleOptions(shell, static_cast<int>(args.size()), args.data(), environment,
                                   parsed.options, parsed.error);
    return parsed;
}

// One or two dashes are accepted before an option name. A colour left out is 0 once another has
// been given, as green is here.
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
        // A limit of 0 cannot be asked for through the variable, although it is what no limit
        // looks like to TickSchedule. The valid value is put back afterwards because the next
        // shell reuses this environment.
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
    // The window named by the environment wins over -root.
    EXPECT_EQ(Parse(LinuxShell::X11, {"-root"}, daemon).options.target, DrawTarget::GivenWindow);
    EXPECT_EQ(Parse(LinuxShell::X11, {"-display", ":3"}).options.display, std::string(":3"));
    for (const char* option : {"-root", "-window-id", "-display"}) {
        // The extra "1" would serve as a value if the option were known; the error still names the
        // option, since parsing stops there.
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

// 0 is what idleSeconds holds when the option is absent, so 0 is refused as a typed value. "-1"
// after -idle is read as its value, not as another option, and a missing value has its own
// message.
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

TEST(SaverOptions, WhateverWasTypedTheErrorIsOneLineThatReadsBackAsTyped) {
    ModuleEnvironment seed;
    seed.seed = "1\n2";
    ModuleEnvironment daemon;
    daemon.saverWindow = "0x1\x1b]0;title\x07";
    // Raw strings hold the expected escapes literally. Some inputs are split, as in "\x9b" "31m",
    // because a hex escape would otherwise take the digits 31 as well. The last row's broken
    // sequences are a lone continuation byte, an overlong form, a surrogate, a value above
    // U+10FFFF and a character cut short.
    const struct {
        std::vector<const char*> args;
        ModuleEnvironment environment;
        const char* error;
    } cases[] = {
        {{"-red", "12\n\x1b[31mred"}, {},
         R"(-red: '12\n\x1b[31mred' is not a number from 0 to 255)"},
        {{"--bo\tgus\x7f\x01"}, {}, R"(unknown option '--bo\tgus\x7f\x01')"},
        {{"\r"}, {}, R"(unexpected argument '\r')"},
        // The quote and the backslash escaped, so the value ends at the
        // first bare quote.
        {{"-green", "a\\b'c\\'"}, {}, R"(-green: 'a\\b\'c\\\'' is not a number from 0 to 255)"},
        {{}, seed, R"(TOLVENRA_SEED: '1\n2' is not a number from 0 to 4294967295)"},
        // UTF-8 text as typed, up to U+10FFFF, and from U+00A0 on...
        {{"-blue", "gr\xc3\xbcn \xc2\xa0 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf"}, {},
         "-blue: 'gr\xc3\xbcn \xc2\xa0 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf' is not a number from "
         "0 to 255"},
        // ...but C1 controls (CSI is U+009B) and bytes of no UTF-8
        // character, a bare CSI byte among them, escaped byte by byte.
        {{"-blue", "\xc2\x80\xc2\x9b" "31m\xc2\x9f"}, {},
         R"(-blue: '\xc2\x80\xc2\x9b31m\xc2\x9f' is not a number from 0 to 255)"},
        {{"-blue", "\x9b" "31m \xc0\x9b \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82"}, {},
         R"(-blue: '\x9b31m \xc0\x9b \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82' is not a number )"
         "from 0 to 255"},
    };
    for (const LinuxShell shell : {LinuxShell::X11, LinuxShell::Wayland}) {
        for (const auto& row : cases) {
            const Parsed p = Parse(shell, row.args, row.environment);
            EXPECT_FALSE(p.ok) << row.error;
            EXPECT_EQ(p.error, row.error);
            EXPECT_EQ(p.error.find('\n'), std::string::npos) << row.error;
        }
    }
    // These values belong to options or variables of one shell only, so they are checked outside
    // the loop, with the same escaping expected.
    EXPECT_EQ(Parse(LinuxShell::X11, {}, daemon).error,
              R"(XSCREENSAVER_WINDOW: '0x1\x1b]0;title\x07' is not a window id)");
    EXPECT_EQ(Parse(LinuxShell::X11, {"-window-id", "\x1b[2J"}).error,
              R"(-window-id: '\x1b[2J' is not a window id)");
    EXPECT_EQ(Parse(LinuxShell::Wayland, {"-idle", "9\x1b[A"}).error,
              R"(-idle: '9\x1b[A' is not a number of seconds from 1 to 86400)");
}

}  // namespace
