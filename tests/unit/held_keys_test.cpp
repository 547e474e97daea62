/*
 * Checks which keyboard events count as input, given that the key that started the saver may still
 * be down. HeldKeys remembers keys found down when the keyboard focus arrives, and the two
 * functions under test read and update it. Keys already down in the first second are held quietly,
 * and so is their release, however late. A table runs sequences of events, and a second test fills
 * the list beyond its capacity.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "wayland/held_keys.h"

namespace {

constexpr std::uint32_t kEnter = 28, kSpace = 57, kShift = 42;

// One keyboard event, how long the saver had been up then, and whether it
// must count as input.
struct Step {
    enum Kind { Enter, Press, Release } kind;
    std::vector<std::uint32_t> keys;  // an enter's array, or the one key
    // Negative while no picture has been shown yet, which is treated like the first second. That
    // second ends at 1000: 999 is still inside it.
    std::int64_t upForMs;
    bool input;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Each enter replaces the remembered keys. With key 28 held, an enter with an empty array at 3000
// ms forgets it, so its release at 4000 ms is input; an enter that still lists 28 keeps it quiet.
const Case kCases[] = {
    {"the starting key held past the first second, then let go",
     {{Step::Enter, {kEnter}, 40, false}, {Step::Release, {kEnter}, 2500, false}}},
    {"the starting key down before the first picture went out",
     {{Step::Enter, {kEnter}, -1, false}, {Step::Release, {kEnter}, 300, false}}},
    {"a keyboard joining with its first key down",
     {{Step::Enter, {kSpace}, 5000, true}}},
    {"the first second ends at exactly 1000 ms",
     {{Step::Enter, {kSpace}, 999, false}, {Step::Enter, {kSpace, kShift}, 1000, true}}},
    {"a release of a key never seen going down",
     {{Step::Release, {kSpace}, 5000, true}}},
    {"such a release in the first second: the starting key, its enter missed",
     {{Step::Release, {kEnter}, 200, false}}},
    {"a press counts at once, even in the first second",
     {{Step::Enter, {kEnter}, 10, false}, {Step::Press, {kSpace}, 20, true}}},
    {"the focus moving on to another output with the starting key still down",
     {{Step::Enter, {kEnter}, 50, false},
      {Step::Enter, {kEnter}, 3000, false},
      {Step::Release, {kEnter}, 4000, false}}},
    {"a new key at the move is input; the held one still is not",
     {{Step::Enter, {kEnter}, 50, false}, {Step::Enter, {kEnter, kSpace}, 3000, true}}},
    {"the starting key let go while another surface had the focus",
     {{Step::Enter, {kEnter}, 50, false},
      {Step::Enter, {}, 3000, false},
      {Step::Release, {kEnter}, 4000, true}}},
    {"a key released once is forgotten: a second release is input",
     {{Step::Enter, {kEnter}, 50, false},
      {Step::Release, {kEnter}, 1500, false},
      {Step::Release, {kEnter}, 1600, true}}},
};

TEST(HeldKeys, WhichKeyEventsAreInput) {
    for (const Case& c : kCases) {
        // One list lives through all steps of a case, since later results depend on what earlier
        // events left in it.
        HeldKeys held;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            bool input = false;
            if (step.kind == Step::Enter) {
                input = KeysAtEnterAreInput(held, step.keys.data(), step.keys.size(), step.upForMs);
            } else {
                // A press or release step must carry one key; at(0) throws on an empty list.
                input = KeyIsInput(held, step.keys.at(0), step.kind == Step::Press, step.upForMs);
            }
            EXPECT_EQ(input, step.input) << c.name << ", step " << i + 1;
        }
    }
}

// More keys down at the start than it keeps: the ones kept stay quiet,
// the rest count when let go later, and nothing is written past the end.
TEST(HeldKeys, KeepsAtMostItsCapacity) {
    std::vector<std::uint32_t> keys;
    for (std::uint32_t key = 1; key <= HeldKeys::kCapacity + 4; ++key) keys.push_back(key);
    HeldKeys held;
    EXPECT_FALSE(KeysAtEnterAreInput(held, keys.data(), keys.size(), 0));
    EXPECT_EQ(held.count, HeldKeys::kCapacity);
    for (const std::uint32_t key : keys) {
        // All releases come at 2000 ms, after the first second, so only the remembered keys 1 to
        // kCapacity are quiet and the last four count as input.
        EXPECT_EQ(KeyIsInput(held, key, false, 2000), key > HeldKeys::kCapacity) << key;
    }
    // Each quiet release removed its key, and the releases of unknown keys added nothing.
    EXPECT_EQ(held.count, 0u);
}

}  // namespace
