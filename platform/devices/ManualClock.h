#pragma once

#include "ClockedDevice.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// The process-wide clock that tests step by hand: devices opened while it is on run
// no thread; advance() runs their cycles on the caller's thread, in deadline order. Its
// position counts frames of the system's clock; a device whose clock runs off it counts
// its own frames against them.
class ManualClock
{
public:
    static ManualClock& instance();

    void setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled); }
    bool isEnabled() const noexcept { return enabled.load(); }

    // The device's first cycle falls due one period after the current position; its clock
    // runs clockPpm parts per million fast (negative: slow).
    void add (ClockedDevice& device, int cycleFrames, int clockPpm = 0);

    // Returns once no cycle of the device is running.
    void remove (ClockedDevice& device);

    void advance (int frames);
    int64_t position();

private:
    struct Entry
    {
        ClockedDevice* device;
        int cycleFrames;
        int clockPpm;
        int64_t nextDeadline; // in the device's own frames
        uint64_t order;       // ties between equal deadlines go to the device started first
    };

    Entry* nextDueBy (int64_t frame);

    std::atomic<bool> enabled { false };

    // Held while a cycle runs; recursive because a client may stop its device from
    // inside its own callback.
    std::recursive_mutex lock;
    std::vector<Entry> entries;
    int64_t now = 0;
    uint64_t nextOrder = 0;
};
