#pragma once

#include <atomic>
#include <cstdint>

// A monotonic clock read through a source that simulations may replace, so that code they run
// on a timeline of their own sees that timeline's time. Reading it is real-time safe.
class InjectableClock
{
public:
    using Source = int64_t (*)() noexcept;

    explicit constexpr InjectableClock (Source systemSource) noexcept : system (systemSource), source (systemSource) {}

    int64_t now() const noexcept { return source.load (std::memory_order_relaxed)(); }

    // The system's own reading, whatever the source.
    int64_t systemNow() const noexcept { return system(); }

    // nullptr returns to the system's clock.
    void setSource (Source newSource) noexcept
    {
        source.store (newSource != nullptr ? newSource : system, std::memory_order_relaxed);
    }

private:
    const Source system;
    std::atomic<Source> source;
};

// The clock both sides of a stream stamp their ring writes with, in nanoseconds.
extern InjectableClock streamClock;

// The clock behind the stalled-host check, in milliseconds: a gap between blocks, never a date,
// so a change of the system's date never restarts a stream.
extern InjectableClock stallClock;
