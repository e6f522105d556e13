// Receive and talkback receive: the host's block is replaced by the device's audio, trimmed,
// once the rings are primed; silence before.

#include "ProcessorFixture.h"

#include "BridgeLevels.h"
#include "StreamRules.h"

// Plays a known device signal into the receive path and judges what the host gets back, block by
// block. Each trim, rate and block size must give silence while the rings fill, then the device's
// steady level times the trim's gain. A second test calls the device side without host blocks and
// expects the rings to stay empty until one host block has run.
TEST_F (ProcessorFixture, HostHearsTheDeviceTrimmedOncePrimedAndSilenceBefore)
{
    using Row = TrimCase;
    for (const auto& row : { Row { 0.0f, 48000.0, 512 }, Row { -30.0f, 48000.0, 512 }, Row { -6.0f, 44100.0, 512 },
                             Row { 0.0f, 96000.0, 256 }, Row { -12.5f, 22050.0, 128 } })
    {
        SCOPED_TRACE (row.describe());
        hostSignal = noise;
        deviceSignal = [] (int c, juce::int64 i) { return steadyLevelOf (c) + 0.001f * noise (c, i); };
        ASSERT_NO_FATAL_FAILURE (prepareWithTrim (ParameterIds::trim, row));

        auto primedAt = -1;
        const auto gain = BridgeLevels::dbToGain (row.trimDb);
        for (auto b = 0; b < 300; ++b)
        {
            // Read before the block runs: a block that starts unprimed must be silent even if
            // priming completes during it.
            const auto wasPrimed = processor->engine.fromDevicePrimed();
            const auto out = processBlock (row.block);

            if (! wasPrimed)
            {
                ASSERT_TRUE (isSilent (out)) << "silence until primed, block " << b;
                continue;
            }

            // At 48 kHz and 512 the limit is 480 + 512 = 992 samples, so the first two primed
            // blocks go unjudged and the third, at 1024, is checked.
            if (primedAt < 0)
                primedAt = b;
            // The fresh resampler rises from its zeroed history, and the trim ramps over 10 ms.
            if ((b - primedAt) * row.block < (int) (0.01 * row.rate) + row.block)
                continue;

            // The tolerance shrinks with the gain: at -30 dB it is about 0.0001, not 0.003.
            for (auto c = 0; c < carriedChannels; ++c)
                for (auto i = 0; i < row.block; ++i)
                    ASSERT_NEAR (out.getSample (c, i), steadyLevelOf (c) * gain, 0.003f * gain + 1e-6f)
                        << "block " << b << " channel " << c;
        }

        // Without this, a stream that never primes would pass on silence alone.
        ASSERT_GE (primedAt, 0);
        // Host samples are converted to 48 kHz device samples, less two blocks of slack: 256
        // samples at 96 kHz and 256.
        EXPECT_GE ((double) primedAt * row.block * 48000.0 / row.rate,
                   StreamRules::primedSamples - 2.0 * 48000.0 / row.rate * row.block)
            << "about a primed ring of device samples waits before the host hears any";
        expectLevelsOfSteadySignal (gain);

        startOver();
    }
}

TEST_F (ProcessorFixture, DeviceWritesNothingWhileTheHostIsNotRunning)
{
    prepare (48000.0, 512);

    for (auto call = 0; call < 20; ++call)
        deviceCall (512);
    EXPECT_EQ (processor->directions.stream.rings[0].availableToRead(), 0u);
    EXPECT_FALSE (processor->engine.fromDevicePrimed());

    // The host block must come first, as it is what lets the next device call write.
    processBlock (512);
    deviceCall (512);
    EXPECT_GE (processor->directions.stream.rings[0].availableToRead(), 512u) << "a running host lets the device write";

    // Writing silence would fail too, since 0 is not 7.
    for (const auto& channel : deviceOutput)
        for (auto sample : channel)
            ASSERT_EQ (sample, 7.0f) << "the device's outputs are never written";
}
