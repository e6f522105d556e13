#pragma once

#include <cstdint>

// The wall clock behind the stalled-host check, in milliseconds. Tests that run the
// devices on a simulated timeline give it a source that follows that timeline.
namespace WallClock
{
using Source = int64_t (*)() noexcept;

int64_t nowMs() noexcept;

// The system's own wall clock, whatever the source.
int64_t systemMs() noexcept;

// nullptr returns to the system's clock.
void setSource (Source source) noexcept;
} // namespace WallClock
