#pragma once

#include <cstdint>

// What a clock drives: one device's I/O cycles on the shared timeline.
class ClockedDevice
{
public:
    virtual ~ClockedDevice() = default;

    // Runs the cycle that falls due at the given timeline frame. Returns false, having
    // done nothing, when the device has been removed.
    virtual bool runCycle (int64_t deadlineFrame, const uint64_t* hostTimeNs) noexcept = 0;

    // A real-time clock's word, before each cycle it runs: how many frames after its
    // deadline the cycle starts, and whether the stall was too long to catch up, so
    // that the missed cycles are given up.
    virtual void noteCycleStart (int64_t lateFrames, bool skipping) noexcept = 0;

    // Tells the client that the device was removed. The client may stop, close or
    // delete the device from inside this call, so the clock touches nothing of the
    // device afterwards.
    virtual void reportRemoval() = 0;
};
