#pragma once

#include <cstdint>

// The clock both sides of a stream stamp their ring writes with, in nanoseconds. Simulations
// that run the host and the devices on a timeline of their own give it a source that follows it.
namespace StreamClock
{
using Source = int64_t (*)() noexcept;

// Real-time safe.
int64_t nowNs() noexcept;

// nullptr returns to the system's monotonic clock.
void setSource (Source source) noexcept;
} // namespace StreamClock
