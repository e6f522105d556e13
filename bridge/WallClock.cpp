/*
 * Milliseconds come from a replaceable function behind an atomic pointer, systemMs by default.
 */
#include "WallClock.h"

#include <atomic>
#include <chrono>

namespace WallClock
{
int64_t systemMs() noexcept
{
    using namespace std::chrono;
    // The system clock can be set while running, so a later reading may be the smaller one.
    return duration_cast<milliseconds> (system_clock::now().time_since_epoch()).count();
}

namespace
{
std::atomic<Source> source { &systemMs };
} // namespace

int64_t nowMs() noexcept
{
    return source.load (std::memory_order_relaxed)();
}

void setSource (Source newSource) noexcept
{
    source.store (newSource != nullptr ? newSource : &systemMs, std::memory_order_relaxed);
}
} // namespace WallClock
