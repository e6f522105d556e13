#pragma once

#include "ClockedDevice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

// One device's I/O thread: a cycle at every period boundary of the shared timeline,
// at absolute deadlines, so that wake-up jitter never accumulates into drift. After a
// stall it runs the missed cycles back to back, as long as the ring still holds them.
class RealTimeClock
{
public:
    static constexpr const char* threadName = "bm-device-io";

    // Starts the thread; the first cycle falls due one period from now. A stall longer
    // than longestCatchUpFrames takes the timeline up again from where it then is. The
    // timeline runs clockPpm parts per million fast (negative: slow) against the system's.
    RealTimeClock (ClockedDevice& device, int cycleFrames, int64_t epochNs, int64_t longestCatchUpFrames, int clockPpm = 0);

    // Stops and joins the thread; from inside the thread itself it only lets go of it.
    ~RealTimeClock();

    RealTimeClock (const RealTimeClock&) = delete;
    RealTimeClock& operator= (const RealTimeClock&) = delete;

private:
    // Owned jointly with the thread, which may outlive this object when its client
    // deletes the device from inside the removal report.
    struct Shared
    {
        std::atomic<bool> stopRequested { false };
    };

    struct Timing
    {
        int cycleFrames;
        int64_t epochNs;
        int64_t longestCatchUpFrames;
        int clockPpm;
    };

    static void run (std::shared_ptr<Shared>, ClockedDevice&, Timing);

    std::shared_ptr<Shared> shared;
    std::thread thread;
};
