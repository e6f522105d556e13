#include "RealTimeClock.h"

#include "DeviceTimeline.h"
#include "VirtualDeviceFormat.h"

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

// A thread held up longer than this (a stopped process, a debugger) takes the
// timeline up again from now rather than racing through the missed cycles.
constexpr int64_t longestCatchUpFrames = VirtualDeviceFormat::ringFrames / 4;
} // namespace

RealTimeClock::RealTimeClock (ClockedDevice& device, int cycleFrames, int64_t epochNs)
    : shared (std::make_shared<Shared>())
    , thread (run, shared, std::ref (device), cycleFrames, epochNs)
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

void RealTimeClock::run (std::shared_ptr<Shared> shared, ClockedDevice& device, int cycleFrames, int64_t epochNs)
{
    using namespace DeviceTimeline;
    raisePriority();

    auto deadline = nsToFrames (nowNs() - epochNs) + cycleFrames;

    while (! shared->stopRequested.load())
    {
        auto deadlineNs = epochNs + framesToNs (deadline);
        const auto wakeAt = toTimespec (deadlineNs);

        while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeAt, nullptr) == EINTR)
        {}

        if (shared->stopRequested.load())
            return;

        // Reading the clock goes through the vDSO, not a system call.
        const auto lateFrames = nsToFrames (nowNs() - epochNs) - deadline;

        if (lateFrames > VirtualDeviceFormat::loopbackLatencyFrames)
            shared->lateCycles.fetch_add (1);

        if (lateFrames > longestCatchUpFrames)
        {
            deadline += lateFrames;
            deadlineNs = epochNs + framesToNs (deadline);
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
