#include "DeviceTestSupport.h"

#include <chrono>
#include <thread>

namespace
{
// A client held up once inside its callback, as a stalled machine holds up its I/O thread;
// every stall is longer than the default loopback latency, so each one makes a late cycle. The
// ones the thread catches up on stay well inside the ring's 213 ms, since a loaded machine adds
// its own delay on top.
struct Stall
{
    int milliseconds;
    bool givenUp; // longer than the ring lets a thread catch up
};

void PrintTo (const Stall& stall, std::ostream* stream)
{
    *stream << stall.milliseconds << " ms";
}

class DeviceAfterAStall : public RealClockDevicesTest, public ::testing::WithParamInterface<Stall>
{};

// After the stall the thread runs every missed cycle back to back while the ring still holds
// their audio, so a writer leaves no stale stretch behind; only a far longer stall (a stopped
// process) takes the timeline up again from now. Either way the device's entry in the table
// of clients says so.
TEST_P (DeviceAfterAStall, CatchesUpWithinTheRingAndCountsTheLateCyclesInTheTableOfClients)
{
    constexpr int bufferSize = 256;
    const auto stall = GetParam();
    std::atomic<int> frames { 0 };

    TestClient writer ([&] (const float* const*, int, float* const*, int, int numFrames) {
        if (frames.fetch_add (numFrames) == 20 * bufferSize)
            std::this_thread::sleep_for (std::chrono::milliseconds (stall.milliseconds));
    });

    auto writing = openDevice ("To BM", {}, bufferSize);
    const auto started = std::chrono::steady_clock::now();
    writing->start (&writer);
    std::this_thread::sleep_for (std::chrono::milliseconds (stall.milliseconds + 400));
    const auto elapsedFrames =
        std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count() * VirtualDeviceFormat::sampleRate;
    const auto clients = VirtualDevices::clientsOf ("To BM");
    writing->stop();

    ASSERT_EQ (clients.size(), 1u);
    const auto& timing = clients[0];
    EXPECT_GE (timing.lateCycles, 1u);
    EXPECT_EQ (writing->getXRunCount(), (int) timing.lateCycles);
    EXPECT_GE (timing.worstLateFrames, uint32_t (stall.milliseconds - 20) * 48);
    EXPECT_EQ (timing.skips, stall.givenUp ? 1u : 0u);

    // Caught up: every frame of the elapsed time went through the callback.
    const auto missing = elapsedFrames - frames.load();

    if (stall.givenUp)
        EXPECT_GT (missing, (stall.milliseconds - 50) * 48);
    else
        EXPECT_LT (missing, 4 * bufferSize + 50 * 48) << "cycles were skipped";
}

INSTANTIATE_TEST_SUITE_P (Stalls, DeviceAfterAStall,
                          ::testing::Values (Stall { 80, false }, Stall { 120, false }, Stall { 600, true }));

TEST_F (ManualDevicesTest, ADeviceInstalledWithAnotherLatencyDeliversAtThatLatency)
{
    constexpr int latency = 1024, bufferSize = 256;
    ASSERT_TRUE (VirtualDevices::uninstall ("From BM").wasOk());
    ASSERT_TRUE (VirtualDevices::install ("From BM", latency).wasOk());
    EXPECT_EQ (VirtualDevices::latencyFramesOf ("From BM"), latency);
    EXPECT_FALSE (VirtualDevices::install ("To BM", 32).wasOk()) << "outside the bounds";

    std::vector<std::pair<juce::int64, float>> heard;
    TestClient writer ([] (const float* const*, int, float* const* outputs, int numOutputs, int numFrames) {
        const auto deadline = VirtualDevices::manualClockPosition();

        for (int channel = 0; channel < numOutputs; ++channel)
            for (int frame = 0; frame < numFrames; ++frame)
                outputs[channel][frame] = positionSample (deadline + frame, channel);
    });
    TestClient reader ([&heard] (const float* const* inputs, int, float* const*, int, int numFrames) {
        const auto deadline = VirtualDevices::manualClockPosition();

        for (int frame = 0; frame < numFrames; ++frame)
            heard.emplace_back (deadline - numFrames + frame, inputs[0][frame]);
    });

    auto writing = openDevice ("From BM", {}, bufferSize);
    auto reading = openDevice ({}, "From BM", bufferSize);
    EXPECT_EQ (reading->getInputLatencyInSamples(), latency);
    const auto firstWritten = VirtualDevices::manualClockPosition() + bufferSize;
    writing->start (&writer);
    reading->start (&reader);
    VirtualDevices::advanceManualClock (4 * latency);

    // Input frame heard at timeline frame T holds what was written at T - latency.
    int checked = 0, wrong = 0;

    for (auto& [position, sample] : heard)
    {
        const auto written = position - latency;
        ++checked;
        wrong += sample != (written >= firstWritten ? positionSample (written, 0) : 0.0f) ? 1 : 0;
    }

    EXPECT_GT (checked, 2 * latency);
    EXPECT_EQ (wrong, 0);
}
} // namespace
