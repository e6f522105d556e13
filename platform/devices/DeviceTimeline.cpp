#include "DeviceTimeline.h"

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
    return seconds * nanosecondsPerSecond + (rest * nanosecondsPerSecond + sampleRate - 1) / sampleRate;
}

int64_t nsToFrames (int64_t ns) noexcept
{
    const auto seconds = ns / nanosecondsPerSecond;
    const auto rest = ns % nanosecondsPerSecond;
    return seconds * sampleRate + rest * sampleRate / nanosecondsPerSecond;
}

namespace
{
constexpr __int128 million = 1'000'000;

__int128 floorDivide (__int128 numerator, __int128 denominator) noexcept
{
    const auto quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}
} // namespace

int64_t toDeviceNs (int64_t systemNs, int ppm) noexcept
{
    return int64_t (floorDivide (__int128 (systemNs) * (million + ppm), million));
}

int64_t toSystemNs (int64_t deviceNs, int ppm) noexcept
{
    return int64_t (-floorDivide (-__int128 (deviceNs) * million, million + ppm));
}

timespec toTimespec (int64_t ns) noexcept
{
    timespec result {};
    result.tv_sec = time_t (ns / nanosecondsPerSecond);
    result.tv_nsec = long (ns % nanosecondsPerSecond);
    return result;
}
} // namespace DeviceTimeline
