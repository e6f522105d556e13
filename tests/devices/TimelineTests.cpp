#include "DeviceTimeline.h"
#include "VirtualDeviceFormat.h"

#include <gtest/gtest.h>

namespace
{
// A thread that wakes at a frame's nanosecond must find that frame reached, and not the next.
TEST (DeviceTimeline, AFramesWakeUpTimeConvertsBackToThatFrame)
{
    const int64_t frames[] = { 0, 1, 2, 47999, 48000, 48001, 123456789, int64_t (48000) * 86400 * 365 * 30 + 7 };

    for (auto frame : frames)
    {
        const auto ns = DeviceTimeline::framesToNs (frame);
        EXPECT_EQ (DeviceTimeline::nsToFrames (ns), frame) << frame;
        EXPECT_EQ (DeviceTimeline::nsToFrames (ns - 1), frame - (frame > 0 ? 1 : 0)) << frame;
    }
}

TEST (DeviceTimeline, ASecondIsExactlyTheSampleRateInFrames)
{
    EXPECT_EQ (DeviceTimeline::framesToNs (VirtualDeviceFormat::sampleRate), DeviceTimeline::nanosecondsPerSecond);
    EXPECT_EQ (DeviceTimeline::nsToFrames (3 * DeviceTimeline::nanosecondsPerSecond), 3 * VirtualDeviceFormat::sampleRate);
}

// A device clock set off the system's: an hour of system time is an hour and ppm × 3.6 ms of
// the device's, and the wake-up time of a device nanosecond converts back to it.
TEST (DeviceTimeline, AClockOffsetScalesTimeBothWays)
{
    constexpr int64_t hourNs = 3600 * DeviceTimeline::nanosecondsPerSecond;

    for (const auto ppm : { 0, 1, -1, 50, -50, 1000, -1000, 10000, -10000 })
    {
        EXPECT_EQ (DeviceTimeline::toDeviceNs (hourNs, ppm), hourNs + ppm * int64_t (3'600'000)) << ppm;

        for (const auto deviceNs : { int64_t (0), int64_t (1), int64_t (999'999), hourNs + 7, hourNs * 24 * 365 * 30 + 3 })
        {
            const auto systemNs = DeviceTimeline::toSystemNs (deviceNs, ppm);
            EXPECT_GE (DeviceTimeline::toDeviceNs (systemNs, ppm), deviceNs) << ppm << " " << deviceNs;
            EXPECT_LT (DeviceTimeline::toDeviceNs (systemNs - 1, ppm), deviceNs) << ppm << " " << deviceNs;
        }
    }
}

TEST (VirtualDeviceFormat, BufferSizesAre16AndTheMultiplesOf32UpTo2048)
{
    struct Row
    {
        int size;
        bool accepted;
    };
    for (const auto& row : { Row { 16, true }, Row { 32, true }, Row { 96, true }, Row { 512, true }, Row { 2016, true },
                             Row { 2048, true }, Row { 0, false }, Row { 8, false }, Row { 48, false }, Row { 100, false },
                             Row { 2080, false }, Row { 4096, false }, Row { -32, false } })
        EXPECT_EQ (VirtualDeviceFormat::isBufferSize (row.size), row.accepted) << row.size;

    int count = 0;

    for (int frames = 0; frames <= 4096; ++frames)
    {
        if (VirtualDeviceFormat::isBufferSize (frames))
        {
            EXPECT_TRUE (frames == 16 || (frames % 32 == 0 && frames <= 2048)) << frames;
            ++count;
        }
    }

    EXPECT_EQ (count, 65);
}
} // namespace
