/*
 * Converts frames to nanoseconds and back in integer arithmetic, rounding up one way and down the
 * other so that a frame's start maps back to that frame, and leaves clock offsets to PpmScaling.
 */
#include "DeviceTimeline.h"

#include "PpmScaling.h"

#include "VirtualDeviceFormat.h"

namespace DeviceTimeline
{
using VirtualDeviceFormat::sampleRate;

int64_t nowNs() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return int64_t (now.tv_sec) * nanosecondsPerSecond + now.tv_nsec;
}

// Whole seconds and the rest are converted apart, so no product overflows.
int64_t framesToNs (int64_t frames) noexcept
{
    const auto seconds = frames / sampleRate;
    const auto rest = frames % sampleRate;
    // Adding sampleRate - 1 rounds up: at 48 kHz frame 1 begins at 20833.3 ns and gives 20834,
    // which nsToFrames turns back into 1, where 20833 would give 0.
    return seconds * nanosecondsPerSecond + (rest * nanosecondsPerSecond + sampleRate - 1) / sampleRate;
}

int64_t nsToFrames (int64_t ns) noexcept
{
    const auto seconds = ns / nanosecondsPerSecond;
    const auto rest = ns % nanosecondsPerSecond;
    return seconds * sampleRate + rest * sampleRate / nanosecondsPerSecond;
}

int64_t toDeviceNs (int64_t systemNs, int ppm) noexcept
{
    return PpmScaling::otherAt (systemNs, ppm);
}

int64_t toSystemNs (int64_t deviceNs, int ppm) noexcept
{
    return PpmScaling::firstReaching (deviceNs, ppm);
}

timespec toTimespec (int64_t ns) noexcept
{
    timespec result {};
    result.tv_sec = time_t (ns / nanosecondsPerSecond);
    result.tv_nsec = long (ns % nanosecondsPerSecond);
    return result;
}
} // namespace DeviceTimeline
