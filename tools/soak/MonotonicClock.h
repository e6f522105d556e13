#pragma once

#include <cstdint>
#include <ctime>

// Nanoseconds of CLOCK_MONOTONIC: the one time base the soak's host, companion and glitch
// report share.
inline int64_t monotonicNs() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return int64_t (now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
