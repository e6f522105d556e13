#pragma once

#include "ClockedDevice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

// One device's I/O thread: a cycle at every period boundary of the shared timeline,
// at absolute deadlines, so that wake-up jitter never accumulates into drift.
class RealTimeClock
{
public:
    static constexpr const char* threadName = "bm-device-io";

    // Starts the thread; the first cycle falls due one period from now.
    RealTimeClock (ClockedDevice& device, int cycleFrames, int64_t epochNs);

    // Stops and joins the thread; from inside the thread itself it only lets go of it.
    ~RealTimeClock();

    RealTimeClock (const RealTimeClock&) = delete;
    RealTimeClock& operator= (const RealTimeClock&) = delete;

    // Cycles that started later than the loopback latency allows.
    int getLateCycleCount() const noexcept { return shared->lateCycles.load(); }

private:
    // Owned jointly with the thread, which may outlive this object when its client
    // deletes the device from inside the removal report.
    struct Shared
    {
        std::atomic<bool> stopRequested { false };
        std::atomic<int> lateCycles { 0 };
    };

    static void run (std::shared_ptr<Shared>, ClockedDevice&, int cycleFrames, int64_t epochNs);

    std::shared_ptr<Shared> shared;
    std::thread thread;
};
