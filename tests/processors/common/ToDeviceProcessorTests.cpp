// Send and talkback send: the host's block passes on exactly as it came, and the device
// gets it trimmed once the rings are primed.

#include "ProcessorFixture.h"

#include "BridgeLevels.h"
#include "StreamRules.h"

TEST_F (ProcessorFixture, BlockComesBackExactlyAndTheDeviceGetsItTrimmed)
{
    using Row = TrimCase;
    for (const auto& row : { Row { 0.0f, 48000.0, 512 }, Row { -30.0f, 48000.0, 512 }, Row { -6.0f, 44100.0, 512 },
                             Row { 0.0f, 96000.0, 256 }, Row { -12.5f, 88200.0, 1024 } })
    {
        SCOPED_TRACE (row.describe());
        hostSignal = [] (int c, juce::int64 i) { return steadyLevelOf (c) + 0.001f * noise (c, i); };
        ASSERT_NO_FATAL_FAILURE (prepareWithTrim (ParameterIds::trim, row));

        const auto oneSecond = (int) (row.rate / row.block);
        for (auto b = 0; b < oneSecond; ++b)
        {
            const auto first = hostSamples;
            ASSERT_TRUE (holdsHostSignal (processBlock (row.block), first)) << "block " << b;
        }
        ASSERT_TRUE (processor->engine.toDevicePrimed());

        // Silence until primed, then the trimmed input.
        const auto gain = BridgeLevels::dbToGain (row.trimDb);
        for (auto c = 0; c < 2; ++c)
        {
            const auto& sent = deviceOutput[(size_t) c];
            ASSERT_GT (sent.size(), 20000u);
            const auto framesBeforePriming = (size_t) (StreamRules::primedSamples * 48000.0 / row.rate) - 1024;
            for (size_t i = 0; i < framesBeforePriming; ++i)
                ASSERT_EQ (sent[i], 0.0f) << "channel " << c << " at " << i;

            for (auto i = sent.size() - 8192; i < sent.size(); ++i)
            {
                if (c < carriedChannels)
                    ASSERT_NEAR (sent[i], steadyLevelOf (c) * gain, 0.003f * gain + 1e-6f) << "channel " << c << " at " << i;
                else
                    ASSERT_EQ (sent[i], 0.0f) << "a channel not carried stays silent, at " << i;
            }
        }

        expectLevelsOfSteadySignal (gain);

        startOver();
    }
}

TEST_F (ProcessorFixture, DeviceIsSilentAndTakesNothingUntilPrimed)
{
    prepare (48000.0, 512);

    // A bypassed block sends nothing either.
    juce::AudioBuffer<float> bypassed (carriedChannels, 512);
    juce::MidiBuffer midi;
    processor->processBlockBypassed (bypassed, midi);

    for (auto b = 0; b < 12; ++b)
    {
        processBlock (512);
        ASSERT_FALSE (processor->engine.toDevicePrimed()) << b;
        EXPECT_EQ (processor->directions.stream.rings[0].availableToRead(), (uint64_t) (512 * (b + 1))) << "nothing taken";
    }

    processBlockOnly (512); // finds 2048 free: primed
    EXPECT_TRUE (processor->engine.toDevicePrimed());
    for (const auto& channel : deviceOutput)
        for (auto sample : channel)
            ASSERT_EQ (sample, 0.0f);
}

TEST_F (ProcessorFixture, ResetEmptiesTheRingsAtTheDevicesNextCall)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);

    processor->reset();
    EXPECT_FALSE (processor->engine.toDevicePrimed());
    deviceCall (512);
    EXPECT_EQ (processor->directions.stream.rings[0].availableToRead(), 0u);

    // Primed again only once the emptied ring filled to its level again.
    for (auto b = 0; b < 11; ++b)
    {
        processBlockOnly (512);
        ASSERT_FALSE (processor->engine.toDevicePrimed()) << b;
    }
}

TEST_F (ProcessorFixture, DeviceCallTheScratchCannotServeIsSilent)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);

    // The host's rate went up without a preparation: a device call of 2048 would take
    // more host samples than the device side's scratch holds.
    processor->setRateAndBufferSizeDetails (384000.0, 512);
    processBlockOnly (512);
    deviceCall (2048);
    for (const auto& channel : deviceOutput)
        for (auto i = channel.size() - 2048; i < channel.size(); ++i)
            ASSERT_EQ (channel[i], 0.0f);
}
