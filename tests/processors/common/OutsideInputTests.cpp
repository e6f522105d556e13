// What crosses a device boundary comes from outside the plug-in: another program writes the
// device, the host writes the blocks. Whatever arrives, the other side gets finite samples
// within a generous bound, and the meters keep finite levels.

#include "ProcessorFixture.h"

#include "SegmentDamage.h"

#include <cmath>
#include <limits>

namespace
{
// Far above anything a companion or a host sends (+24 dBFS), far below what would harm.
constexpr float sampleBound = 16.0f;

// Runs of NaN, infinities and huge finite values, between stretches of plain audio.
float hostileSample (juce::int64 index)
{
    const auto position = index % 512;

    if (position < 64)
        return std::numeric_limits<float>::quiet_NaN();
    if (position < 128)
        return (index / 512) % 2 == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    if (position < 160)
        return position % 2 == 0 ? 1.0e38f : -3.0e37f;
    if (position < 176)
        return position % 2 == 0 ? 40.0f : -17.0f;
    return 0.25f;
}

struct Judged
{
    int nonFinite = 0;
    float peak = 0.0f;

    void add (float sample)
    {
        if (! std::isfinite (sample))
            ++nonFinite;
        else
            peak = std::max (peak, std::abs (sample));
    }
};

// Runs the blocks and judges every sample the host's buffer comes back with.
template <typename NextBlock>
void judgeHostOutput (NextBlock nextBlock, Judged& heard, int blocks)
{
    for (auto b = 0; b < blocks; ++b)
    {
        const auto out = nextBlock();
        for (auto c = 0; c < out.getNumChannels(); ++c)
            for (auto i = 0; i < out.getNumSamples(); ++i)
                heard.add (out.getSample (c, i));
    }
}
} // namespace

TEST_F (ProcessorFixture, SamplesFromTheDeviceReachTheHostFiniteAndBounded)
{
    if constexpr (! takesFromDevice)
        GTEST_SKIP() << "takes nothing from a device";

    for (const auto rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        deviceSignal = [] (int, juce::int64 i) { return hostileSample (i); };
        prepare (rate, 512);

        Judged heard;
        judgeHostOutput ([this] { return processBlock (512); }, heard, 200);

        ASSERT_TRUE (processor->engine.fromDevicePrimed());
        EXPECT_EQ (heard.nonFinite, 0) << "non-finite samples in the host's buffer";
        EXPECT_LE (heard.peak, sampleBound);
        EXPECT_GT (heard.peak, 0.0f) << "the plain audio between is heard";
        for (const auto level : levels())
            EXPECT_TRUE (std::isfinite (level)) << level;

        startOver();
    }
}

// Any program of the user's group can write a device's shared memory: garbage over the table
// of clients and the ring, while the device runs on its clock.
TEST_F (ProcessorFixture, CorruptedDeviceSegmentKeepsTheHostsBufferFiniteAndBounded)
{
    if constexpr (! takesFromDevice)
        GTEST_SKIP() << "takes nothing from a device";

    prepare (48000.0, 512);
    runDevicesOnTheirClock();
    processBlocks (4, 512);
    ASSERT_TRUE (SegmentDamage::damage (inputDevice, 0xbad));

    Judged heard;
    judgeHostOutput ([this] { return processBlock (512); }, heard, 200);

    ASSERT_TRUE (processor->engine.fromDevicePrimed());
    EXPECT_EQ (heard.nonFinite, 0) << "non-finite samples in the host's buffer";
    EXPECT_LE (heard.peak, sampleBound) << juce::Decibels::gainToDecibels (heard.peak) << " dBFS";
    for (const auto level : levels())
        EXPECT_TRUE (std::isfinite (level)) << level;
}

TEST_F (ProcessorFixture, SamplesFromTheHostReachTheDeviceFiniteAndBounded)
{
    if constexpr (! sendsToDevice)
        GTEST_SKIP() << "sends nothing to a device";

    for (const auto rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        hostSignal = [] (int, juce::int64 i) { return hostileSample (i); };
        prepare (rate, 512);
        processBlocks (200, 512);
        ASSERT_TRUE (processor->engine.toDevicePrimed());

        Judged sent;
        for (const auto& channel : deviceOutput)
            for (const auto sample : channel)
                sent.add (sample);

        EXPECT_EQ (sent.nonFinite, 0) << "non-finite samples written to the device";
        EXPECT_LE (sent.peak, sampleBound);
        EXPECT_GT (sent.peak, 0.0f) << "the plain audio between is sent";
        for (const auto level : levels())
            EXPECT_TRUE (std::isfinite (level)) << level;

        startOver();
    }
}

TEST_F (ProcessorFixture, BlockWithoutChannelsIsLeftAlone)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);

    juce::AudioBuffer<float> noChannels (0, 512);
    juce::MidiBuffer midi;
    for (auto b = 0; b < 4; ++b)
        processor->processBlock (noChannels, midi);

    EXPECT_TRUE (processor->deviceLink.deviceConnected);
    EXPECT_EQ (processor->deviceLink.currentBlockSize, 512);
}
