#pragma once

#include <cstdint>

// The rules both directions of every plug-in follow between the host and a device.
namespace StreamRules
{
// Samples every ring between the host side and the device side holds.
constexpr int ringCapacity = 8192;

// A direction delivers once its producer finds no more than this many free slots
// before a write: about primedSamples then wait in the ring.
constexpr uint64_t primingFreeSlots = 2048;
static_assert (primingFreeSlots < (uint64_t) ringCapacity, "a primed direction has samples waiting");
constexpr int primedSamples = ringCapacity - (int) primingFreeSlots;

// More than 100 ms between host blocks: the host stopped calling, the receive side starts over.
constexpr int64_t stalledHostMs = 101;
} // namespace StreamRules
