#include "RealTimeClock.h"

#include "DeviceTimeline.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>

namespace
{
// Like a sound card's thread: ahead of ordinary work where the system allows it.
void raisePriority()
{
    sched_param parameters {};
    parameters.sched_priority = sched_get_priority_max (SCHED_FIFO) - 10;
    pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters); // ordinary priority if refused
}
} // namespace

RealTimeClock::RealTimeClock (ClockedDevice& device, int cycleFrames, int64_t epochNs, int64_t longestCatchUpFrames, int clockPpm)
    : shared (std::make_shared<Shared>())
    , thread (run, shared, std::ref (device), Timing { cycleFrames, epochNs, longestCatchUpFrames, clockPpm })
{
    pthread_setname_np (thread.native_handle(), threadName);
}

RealTimeClock::~RealTimeClock()
{
    shared->stopRequested.store (true);

    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

void RealTimeClock::run (std::shared_ptr<Shared> shared, ClockedDevice& device, Timing timing)
{
    using namespace DeviceTimeline;
    const auto [cycleFrames, epochNs, longestCatchUpFrames, clockPpm] = timing;
    raisePriority();

    // The device's own clock: frames of its timeline against system time.
    // Copies: a lambda may not capture a structured binding before C++20.
    const auto framesNow = [epoch = epochNs, ppm = clockPpm] { return nsToFrames (toDeviceNs (nowNs() - epoch, ppm)); };
    const auto frameStartNs = [epoch = epochNs, ppm = clockPpm] (int64_t frame) {
        return epoch + toSystemNs (framesToNs (frame), ppm);
    };

    auto deadline = framesNow() + cycleFrames;

    while (! shared->stopRequested.load())
    {
        auto deadlineNs = frameStartNs (deadline);
        const auto wakeAt = toTimespec (deadlineNs);

        while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeAt, nullptr) == EINTR)
        {}

        if (shared->stopRequested.load())
            return;

        // Reading the clock goes through the vDSO, not a system call.
        const auto lateFrames = framesNow() - deadline;

        // A stopped process or a debugger: racing through the missed cycles would write
        // and read audio the ring no longer holds.
        const auto skipping = lateFrames > longestCatchUpFrames;
        device.noteCycleStart (lateFrames, skipping);

        if (skipping)
        {
            deadline += lateFrames;
            deadlineNs = frameStartNs (deadline);
        }

        const auto hostTimeNs = uint64_t (deadlineNs);

        if (! device.runCycle (deadline, &hostTimeNs))
        {
            device.reportRemoval();
            return;
        }

        deadline += cycleFrames;
    }
}
