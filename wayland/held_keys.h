#pragma once
#include <cstddef>
#include <cstdint>

// Which of a keyboard's events are input. The key that started a run
// (Enter in a terminal) can still be down when the saver appears: the
// compositor lists it in the keyboard's enter and later sends its release,
// and neither is input. Once the saver has been up for a moment, a key
// already down at an enter is new (a keyboard that joins the seat with its
// first key: a Bluetooth one waking, a KVM switch), and so is the release
// of a key never seen going down. A press is always input.
struct HeldKeys {
    static constexpr std::size_t kCapacity = 16;
    std::uint32_t keys[kCapacity] = {};  // evdev codes, down since the start
    std::size_t count = 0;
};

// For this long after the saver's first picture went out, keys already
// down are taken for the one that started it.
constexpr std::int64_t kStartingKeyMs = 1000;

// upForMs: how long the saver's first picture of this show has been out;
// negative while none has. Each returns whether the event is input.
bool KeysAtEnterAreInput(HeldKeys& held, const std::uint32_t* keys, std::size_t count,
                         std::int64_t upForMs);
bool KeyIsInput(HeldKeys& held, std::uint32_t key, bool pressed, std::int64_t upForMs);
