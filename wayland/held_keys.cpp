/*
 * Tells input from keys left down since the start, using the caller's HeldKeys: an enter rebuilds
 * that set, a release takes its key out.
 */
#include "wayland/held_keys.h"

namespace {

// A negative time, with no picture out yet, counts as starting too.
bool Starting(std::int64_t upForMs) { return upForMs < kStartingKeyMs; }

bool Holds(const HeldKeys& held, std::uint32_t key) {
    for (std::size_t i = 0; i < held.count; ++i) {
        if (held.keys[i] == key) return true;
    }
    return false;
}

}  // namespace

bool KeysAtEnterAreInput(HeldKeys& held, const std::uint32_t* keys, std::size_t count,
                         std::int64_t upForMs) {
    // An enter lists every key down now: what is not listed was let go
    // while another surface had the focus.
    HeldKeys now;
    bool input = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (Starting(upForMs) || Holds(held, keys[i])) {
            // A key past the 16th is not kept, so its release once the start is over counts as
            // input.
            if (now.count < HeldKeys::kCapacity) now.keys[now.count++] = keys[i];
        } else {
            input = true;
        }
    }
    held = now;
    return input;
}

bool KeyIsInput(HeldKeys& held, std::uint32_t key, bool pressed, std::int64_t upForMs) {
    if (pressed) return true;
    for (std::size_t i = 0; i < held.count; ++i) {
        if (held.keys[i] == key) {
            // Order does not matter, so the last key fills the gap: {28, 30, 31} without 28
            // becomes {31, 30}.
            held.keys[i] = held.keys[--held.count];
            return false;
        }
    }
    return !Starting(upForMs);
}
