/*
 * Checks when device cycles run, on a clock the tests advance by hand and on the real clock. On
 * the manual clock a started device waits until advanceManualClock is called, and the callbacks
 * that fall due have run by the time that call returns, so cycle counts can be compared exactly.
 * On the real clock an I/O thread drives the callbacks, so those tests poll or sleep and then
 * compare against margins. In both cases a TestClient counts the cycles, and a client must outlive
 * the device started with it, which is why clients are declared first.
 */
#include "AllocationCounter.h"
#include "DeviceTestSupport.h"

#include <thread>
#include <vector>

namespace
{
struct Schedule
{
    int bufferSize;
    std::vector<int> advances;
    // Running totals since the start, not cycles per step. It needs at least as many entries as
    // advances, because the test indexes both with the same step.
    std::vector<int> cyclesAfterEach;
};

void PrintTo (const Schedule& schedule, std::ostream* stream)
{
    *stream << "buffer size " << schedule.bufferSize;
}

class ManualClockSchedule : public ManualDevicesTest, public ::testing::WithParamInterface<Schedule>
{};

TEST_P (ManualClockSchedule, ADeviceRunsACycleEachTimeItsPeriodCompletes)
{
    const auto& schedule = GetParam();
    TestClient client;
    auto device = openDevice ("From BM", "From BM", schedule.bufferSize);
    device->start (&client);

    for (size_t step = 0; step < schedule.advances.size(); ++step)
    {
        VirtualDevices::advanceManualClock (schedule.advances[step]);
        EXPECT_EQ (client.cycles.load(), schedule.cyclesAfterEach[step]) << "after step " << step;
    }

    EXPECT_EQ (client.lastNumFrames.load(), schedule.bufferSize);
}

// Frames left over from one advance carry into the next. With a buffer of 256, the advances 512,
// 512, 255 and 1 reach frames 512, 1024, 1279 and 1280, which complete 2, 4, 4 and 5 periods.
INSTANTIATE_TEST_SUITE_P (BufferSizes, ManualClockSchedule,
                          ::testing::Values (Schedule { 256, { 512, 512, 255, 1 }, { 2, 4, 4, 5 } },
                                             Schedule { 1024, { 512, 511, 1, 1024 }, { 0, 0, 1, 2 } },
                                             Schedule { 16, { 15, 1, 32 }, { 0, 1, 3 } },
                                             Schedule { 2048, { 2047, 2049 }, { 0, 2 } }));

// A device installed with its clock off the system's runs that many more (or fewer) cycles
// on the manual clock, in every process that opens it.
TEST_F (ManualDevicesTest, ADeviceClockSetOffRunsFastOrSlow)
{
    for (const auto ppm : { 1000, -1000 })
    {
        // The name has to be free before it can be installed again with another clock offset; the
        // second pass removes the device the first one installed.
        VirtualDevices::uninstall ("To BM");
        ASSERT_TRUE (VirtualDevices::install ("To BM", VirtualDevices::loopbackLatencyFrames(), ppm).wasOk());
        EXPECT_EQ (VirtualDevices::clockPpmOf ("To BM"), ppm);

        // New clients on each pass, so both counts start from zero.
        TestClient offset, onTime;
        auto offsetDevice = openDevice ("To BM", "To BM", 480);
        auto onTimeDevice = openDevice ("From BM", "From BM", 480);
        offsetDevice->start (&offset);
        onTimeDevice->start (&onTime);

        // An hour of the system's clock: 360000 cycles of 480 frames, and 360 more or fewer.
        for (auto second = 0; second < 3600; ++second)
            VirtualDevices::advanceManualClock (48000);

        EXPECT_EQ (onTime.cycles.load(), 360000);
        EXPECT_EQ (offset.cycles.load(), 360000 + ppm * 360 / 1000) << ppm;

        offsetDevice->stop();
        onTimeDevice->stop();
    }
}

TEST_F (ManualDevicesTest, CyclesOfSeveralDevicesRunInDeadlineOrderAndStartOrderOnTies)
{
    struct Event
    {
        int device;
        juce::int64 deadline;
    };

    std::vector<Event> events;
    events.reserve (1000);

    // The inner lambda is called long after logAs returns, so it holds its own copy of device,
    // while events stays shared by reference.
    const auto logAs = [&events] (int device) {
        return [&events, device] (const float* const*, int, float* const*, int, int) {
            // Inside a callback the clock stands at that cycle's deadline, not at the end of the
            // advance in progress.
            events.push_back ({ device, VirtualDevices::manualClockPosition() });
        };
    };

    // The logged numbers follow the order of the start calls below, so they can serve as the
    // tie-breaker.
    TestClient first (logAs (0)), second (logAs (1)), third (logAs (2));
    auto a = openDevice ("To BM", {}, 1024);
    auto b = openDevice ("To BM", {}, 256);
    auto c = openDevice ({}, "To BM", 96);
    const auto start = VirtualDevices::manualClockPosition();
    a->start (&first);
    b->start (&second);
    c->start (&third);

    VirtualDevices::advanceManualClock (4096);

    // In 4096 frames the periods of 1024, 256 and 96 complete 4, 16 and 42 times; the last leaves
    // 64 frames over.
    ASSERT_EQ (events.size(), size_t (4 + 16 + 42));

    for (size_t index = 1; index < events.size(); ++index)
    {
        const auto& before = events[index - 1];
        const auto& after = events[index];
        // Ties do occur: 768 frames after the start the second and third devices are both due, and
        // after 3072 all three are.
        EXPECT_TRUE (before.deadline < after.deadline || (before.deadline == after.deadline && before.device < after.device))
            << "event " << index;
    }

    const int periods[] = { 1024, 256, 96 };

    for (auto& event : events)
        EXPECT_EQ ((event.deadline - start) % periods[event.device], 0);

    EXPECT_EQ (VirtualDevices::manualClockPosition(), start + 4096);
}

TEST_F (ManualDevicesTest, ADeviceOnTheManualClockStartsNoThread)
{
    const auto threadsBefore = countDeviceThreads();
    TestClient client;
    auto device = openDevice ("To BM", "To BM", 64);
    device->start (&client);

    EXPECT_EQ (countDeviceThreads(), threadsBefore);
    EXPECT_TRUE (device->isPlaying());
    // Starting runs no cycle by itself; the first needs a full period of 64 frames.
    EXPECT_EQ (client.cycles.load(), 0);
}

TEST_F (ManualDevicesTest, ACycleAllocatesNothing)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer owns the allocator in this build";

    TestClient client ([] (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int numFrames) {
        for (int channel = 0; channel < juce::jmin (numInputs, numOutputs); ++channel)
            std::copy_n (inputs[channel], numFrames, outputs[channel]);
    });
    auto device = openDevice ("From BM Talkback", "To BM Talkback", 256);
    device->start (&client);
    VirtualDevices::advanceManualClock (256); // the clock's list has room from here on

    const AllocationGuard allocations (AllocationGuard::allThreads);
    VirtualDevices::advanceManualClock (8192);

    EXPECT_EQ (allocations.count(), 0);
    // One cycle from the warm-up advance and 8192 / 256 = 32 from the measured one.
    EXPECT_EQ (client.cycles.load(), 33);
}

TEST_F (RealClockDevicesTest, TheIoThreadAllocatesNothingPerCycle)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer owns the allocator in this build";

    TestClient client ([] (const float* const*, int, float* const* outputs, int numOutputs, int numFrames) {
        for (int channel = 0; channel < numOutputs; ++channel)
            std::fill_n (outputs[channel], numFrames, 0.125f);
    });
    auto device = openDevice ("To BM", "To BM", 64);
    device->start (&client);

    // Two finished cycles put the thread's start-up, and whatever it allocates, before the
    // measured window.
    while (client.cycles.load() < 2)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    int64_t allocationsWhileRunning = 0;
    const auto cyclesBefore = client.cycles.load();
    {
        const AllocationGuard allocations (AllocationGuard::allThreads);
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        // Copied out while the guard is alive, so that the expectations, which may allocate
        // themselves, stay outside the window that covers all threads.
        allocationsWhileRunning = allocations.count();
    }

    // 200 ms at 48 frames per millisecond is 9600 frames, or 150 cycles of 64; the lower bound
    // leaves room for a busy machine.
    EXPECT_GT (client.cycles.load() - cyclesBefore, 100);
    EXPECT_EQ (allocationsWhileRunning, 0);
}

TEST_F (RealClockDevicesTest, StartingRunsOneThreadAndStoppingJoinsIt)
{
    const auto threadsBefore = countDeviceThreads();
    TestClient client;
    auto device = openDevice ("To BM", "To BM", 128);

    device->start (&client);
    EXPECT_EQ (countDeviceThreads(), threadsBefore + 1);

    while (client.cycles.load() < 3)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    device->stop();
    const auto cyclesAtStop = client.cycles.load();
    EXPECT_EQ (countDeviceThreads(), threadsBefore);
    EXPECT_EQ (client.starts.load(), 1);
    EXPECT_EQ (client.stops.load(), 1);

    // A period of 128 frames lasts about 2.7 ms, so a thread still running would add several
    // cycles in this time.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_EQ (client.cycles.load(), cyclesAtStop);
}
} // namespace
