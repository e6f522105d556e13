/*
 * Time comes from a replaceable function behind an atomic pointer, so it can be swapped while
 * other threads read.
 */
#include "StreamClock.h"

#include <atomic>
#include <chrono>

namespace StreamClock
{
namespace
{
int64_t monotonicNs() noexcept
{
    using namespace std::chrono;
    return duration_cast<nanoseconds> (steady_clock::now().time_since_epoch()).count();
}

std::atomic<Source> source { &monotonicNs };
} // namespace

int64_t nowNs() noexcept
{
    return source.load (std::memory_order_relaxed)();
}

void setSource (Source newSource) noexcept
{
    // nowNs calls the pointer unchecked, so null must never be stored.
    source.store (newSource != nullptr ? newSource : &monotonicNs, std::memory_order_relaxed);
}
} // namespace StreamClock
