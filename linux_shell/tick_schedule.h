#pragma once
#include <cstdint>

// Milliseconds of the monotonic clock: ticks keep to it whatever the wall
// clock does.
std::int64_t MonotonicMs();

// When the next tick is due. Ticks keep to a deadline so that events do not
// push them back; after a stall the next one comes an interval later, not
// in a burst. With a limit the picture stands still after that many ticks.
class TickSchedule {
public:
    TickSchedule() = default;
    TickSchedule(std::int64_t nowMs, std::uint32_t intervalMs, std::uint32_t tickLimit)
        : next_(nowMs + intervalMs), interval_(intervalMs), limit_(tickLimit) {}

    bool Ticking() const { return limit_ == 0 || ticks_ < limit_; }
    bool Due(std::int64_t nowMs) const { return Ticking() && nowMs >= next_; }
    // A tick was drawn at `nowMs`.
    void Ticked(std::int64_t nowMs) {
        ++ticks_;
        next_ += interval_;
        if (next_ <= nowMs) next_ = nowMs + interval_;
    }
    // How long to sleep before the next tick: 0 when one is due, -1 when no
    // tick will come.
    std::int64_t WaitMs(std::int64_t nowMs) const {
        if (!Ticking()) return -1;
        return next_ > nowMs ? next_ - nowMs : 0;
    }
    std::uint32_t ticks() const { return ticks_; }

private:
    std::int64_t next_ = 0;
    std::uint32_t interval_ = 1000;
    std::uint32_t limit_ = 0;
    std::uint32_t ticks_ = 0;
};

// The sooner of two waits of WaitMs (-1: none).
constexpr std::int64_t SoonerWait(std::int64_t a, std::int64_t b) {
    return a < 0 ? b : (b < 0 ? a : (a < b ? a : b));
}
