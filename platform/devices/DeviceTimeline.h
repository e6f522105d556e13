#pragma once

#include <cstdint>
#include <ctime>

// The 48 kHz timeline that every process shares: frames counted from a segment's
// epoch on CLOCK_MONOTONIC.
namespace DeviceTimeline
{
constexpr int64_t nanosecondsPerSecond = 1'000'000'000;

int64_t nowNs() noexcept;

// The first nanosecond at which the frame has begun, so that a thread woken then
// finds the frame reached.
int64_t framesToNs (int64_t frames) noexcept;

// Whole frames elapsed in a non-negative span of nanoseconds.
int64_t nsToFrames (int64_t ns) noexcept;

// A device clock that runs ppm parts per million fast (negative: slow) counts these
// nanoseconds in a span of system nanoseconds.
int64_t toDeviceNs (int64_t systemNs, int ppm) noexcept;

// The first system nanosecond by which such a clock has counted deviceNs.
int64_t toSystemNs (int64_t deviceNs, int ppm) noexcept;

timespec toTimespec (int64_t ns) noexcept;
} // namespace DeviceTimeline
