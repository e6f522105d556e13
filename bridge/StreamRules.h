#pragma once

#include <chrono>
#include <cstdint>

// The rules both directions of every plug-in follow between the host and a device.
namespace StreamRules
{
// A direction delivers once its producer finds no more than this many free slots
// before a write: about 6144 samples then wait in the ring.
constexpr uint64_t primingFreeSlots = 2048;

// More than 100 ms between host blocks: the host stopped calling, the receive side starts over.
constexpr int64_t stalledHostMs = 101;

inline int64_t wallClockMs() noexcept
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (system_clock::now().time_since_epoch()).count();
}
} // namespace StreamRules
