// The duplex talkback end to end, with the companion at the other end of both devices: what
// the host hears and what the companion hears, through the resamplers at every host rate, the
// two trims, the sent level and the reset of both directions.

#include "HeardSignals.h"
#include "ProcessorFixture.h"

#include "BridgeLevels.h"
#include "StreamRules.h"
#include "VirtualDevices.h"

#include <cmath>

TEST_F (ProcessorFixture, SilentUntilPrimedThenTheRingsThroughTheResampler)
{
    startCompanion (noise);
    hostSignal = [] (int, juce::int64 i) { return noise (i + 1000000); };
    prepare (48000.0, 512);
    ASSERT_TRUE (processor->deviceLink.deviceConnected) << processor->deviceLink.statusMessage.get();

    const auto heard = processBlocks (60, 512);

    // The device writes 512 per cycle once the host runs; it primes with a primed ring waiting.
    const auto firstHeard = firstNonZero (heard);
    EXPECT_GE (firstHeard, (size_t) StreamRules::primedSamples);

    // From there on the host hears the companion's signal through a fresh resampler.
    bool found = false;
    for (juce::int64 start = -2048; start < 8192 && ! found; ++start)
        if (auto at = findResampledStream (heard, noise, start, 1.0, 64))
            found = *at >= firstHeard - 2 && findResampledStream (heard, noise, start, 1.0, heard.size() - *at) == at;
    EXPECT_TRUE (found) << "the host's output is the device's input through the resampler";

    // And the companion hears the host's input, from the first block on, the same way.
    const auto sent = findResampledStream (
        companion->recorded, [] (juce::int64 i) { return noise (i + 1000000); }, 0, 1.0, 8192);
    ASSERT_TRUE (sent.has_value());
    EXPECT_GE (*sent, (size_t) StreamRules::primedSamples);
    EXPECT_EQ (
        firstNonZero (std::vector<float> (companion->recorded.begin(), companion->recorded.begin() + (std::ptrdiff_t) *sent)),
        *sent)
        << "silence on the device until the send side primed";
}

TEST_F (ProcessorFixture, SampleCountsBalanceOverManyBlocksAtEveryHostRate)
{
    struct Row
    {
        double rate;
        int block;
    };
    for (const auto& row : { Row { 44100.0, 512 }, Row { 96000.0, 512 }, Row { 48000.0, 256 }, Row { 88200.0, 1024 },
                             Row { 192000.0, 256 }, Row { 22050.0, 128 } })
    {
        SCOPED_TRACE (row.rate);
        startCompanion (ramp);
        hostSignal = [] (int, juce::int64 i) { return ramp (i); };
        prepare (row.rate, row.block);
        ASSERT_TRUE (processor->deviceLink.deviceConnected) << processor->deviceLink.statusMessage.get();

        const auto blocks = (int) (20.0 * row.rate / row.block); // twenty seconds
        const auto heard = processBlocks (blocks, row.block);

        // After two seconds of settling (large blocks may overfill a ring once as it primes),
        // nothing is lost or repeated in either direction.
        const auto hostFrom = firstNonZero (heard) + (size_t) (2.0 * row.rate);
        expectSteadyRamp (heard, hostFrom, 1.0e-5f * 48000.0f / (float) row.rate, "heard by the host");
        const auto deviceFrom = firstNonZero (companion->recorded) + 2 * 48000;
        expectSteadyRamp (companion->recorded, deviceFrom, 1.0e-5f * (float) row.rate / 48000.0f, "sent to the device");

        startOver();
    }
}

TEST_F (ProcessorFixture, InputTrimOfMinus30DecibelsSendsAThirtiethOfFullScale)
{
    startCompanion (ramp);
    hostSignal = [] (int, juce::int64) { return 1.0f; };
    prepare (48000.0, 512);
    setParameter (ParameterIds::inTrim, -30.0f);
    prepare (48000.0, 512); // trims take parameter values at preparation
    runUntilTheCompanionIsHeard (512);
    processBlocks (120, 512);

    const auto& sent = companion->recorded;
    for (auto i = sent.size() - 4096; i < sent.size(); ++i)
        ASSERT_NEAR (sent[i], 0.0316228f, 2e-6f) << i;
    EXPECT_NEAR (processor->directions.levels.db[TalkbackDirections::toDeviceLevel].load(), -30.0, 1e-3);
}

TEST_F (ProcessorFixture, TrimFromTheEditorRampsOverTenMillisecondsFromTheNextBlock)
{
    struct Row
    {
        double rate;
        int block;
        int rampSamples;
    };
    for (const auto& row : { Row { 48000.0, 512, 480 }, Row { 44100.0, 512, 441 }, Row { 96000.0, 1024, 960 } })
    {
        SCOPED_TRACE (row.rate);
        startCompanion ([] (juce::int64) { return 0.5f; });
        prepare (row.rate, row.block);
        runUntilTheCompanionIsHeard (row.block);
        const auto steady = processBlock (row.block);
        ASSERT_NEAR (steady.getSample (0, row.block - 1), 0.5f, 1e-6f);

        processor->directions.outTrim.smoothed.requestTarget (-30.0f);
        const auto out = processBlock (row.block);

        for (auto i = 0; i < row.rampSamples; ++i)
            ASSERT_NEAR (out.getSample (0, i), 0.5f * BridgeLevels::dbToGain (-30.0f * (float) (i + 1) / (float) row.rampSamples),
                         2e-6f)
                << i;
        for (auto i = row.rampSamples; i < row.block; ++i)
            ASSERT_NEAR (out.getSample (0, i), 0.5f * 0.0316228f, 1e-6f) << i;

        startOver();
    }
}

TEST_F (ProcessorFixture, SilentInputLetsTheSentLevelFallBlockByBlockToTheFloor)
{
    struct Row
    {
        double rate;
        float coefficient;
        int blocksToFloor;
    };
    for (const auto& row :
         { Row { 48000.0, 6.0f / 7.0f, 75 }, Row { 44100.0, 5.0f / 6.0f, 64 }, Row { 96000.0, 12.0f / 13.0f, 144 } })
    {
        SCOPED_TRACE (row.rate);
        startCompanion (ramp);
        hostSignal = [] (int, juce::int64 i) { return i < 512 ? (i == 100 ? -1.0f : 0.25f) : 0.0f; };
        prepare (row.rate, 512);

        processBlock (512);
        EXPECT_EQ (processor->directions.levels.db[TalkbackDirections::toDeviceLevel].load(), 0.0)
            << "a full-scale peak reads 0 dB at once";

        for (auto block = 1; block <= row.blocksToFloor; ++block)
        {
            processBlock (512);
            const auto expected = block < row.blocksToFloor ? 20.0 * block * std::log10 ((double) row.coefficient) : -100.0;
            ASSERT_NEAR (processor->directions.levels.db[TalkbackDirections::toDeviceLevel].load(), expected, 1e-3)
                << "block " << block;
        }

        startOver();
    }
}

TEST_F (ProcessorFixture, ResetEmptiesBothRingsAndPrimesAgain)
{
    startCompanion (ramp);
    hostSignal = [] (int, juce::int64) { return 0.5f; };
    prepare (48000.0, 512);
    runUntilTheCompanionIsHeard (512);
    processBlocks (4, 512);
    const auto recordedBefore = companion->recorded.size();

    processor->reset();
    EXPECT_FALSE (processor->engine.fromDevicePrimed());
    EXPECT_FALSE (processor->engine.toDevicePrimed());

    const auto heard = processBlocks (40, 512);
    EXPECT_GE (firstNonZero (heard), (size_t) StreamRules::primedSamples) << "the receive ring filled again from empty";

    const std::vector<float> sentAfter (companion->recorded.begin() + (std::ptrdiff_t) recordedBefore, companion->recorded.end());
    // What the device sent before the reset reaches the companion for one loopback latency and
    // one buffer more.
    const auto inFlight = (size_t) VirtualDevices::loopbackLatencyFrames() + 512;
    const auto resumed =
        firstNonZero (std::vector<float> (sentAfter.begin() + (std::ptrdiff_t) inFlight, sentAfter.end())) + inFlight;
    EXPECT_GE (resumed, 11u * 512u) << "the send ring filled again from empty";
    EXPECT_LT (resumed, sentAfter.size());
}
