#pragma once

#include <cstdint>
#include <ctime>

// The soak's one clock: CLOCK_MONOTONIC in nanoseconds.
inline int64_t monotonicNs() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return int64_t (now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
