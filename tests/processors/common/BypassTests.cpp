// Send and receive with bypass on: the send leaves the host its own audio and sends nothing,
// the receive gives the host silence while its rings keep draining.

#include "ProcessorFixture.h"

#include "BridgeLevels.h"

#include <cmath>

namespace
{
constexpr auto bypassedBlocks = 30;
const double releasePerBlockDb = 20.0 * std::log10 (6.0 / 7.0); // 48 kHz
} // namespace

TEST_F (ProcessorFixture, BypassOnInTheMiddleOfAStream)
{
    struct Row
    {
        float trimDb;
    };
    for (const auto& row : { Row { 0.0f }, Row { -30.0f } })
    {
        SCOPED_TRACE (row.trimDb);
        hostSignal = [] (int c, juce::int64 i) { return (c == 0 ? 0.5f : -0.25f) + 0.001f * noise (c, i); };
        prepare (48000.0, 512);
        setParameter (ParameterIds::trim, row.trimDb);
        prepare (48000.0, 512);
        runUntilPrimed (512);

        const auto queuedBefore = streamOf (*processor).rings[0].availableToRead();
        const auto sentBefore = deviceOutput[0].size();
        setParameter (ParameterIds::bypass, 1.0f);

        if constexpr (sendsToDevice)
        {
            for (auto b = 0; b < bypassedBlocks; ++b)
            {
                const auto first = hostSamples;
                ASSERT_TRUE (holdsHostSignal (processBlock (512), first)) << b;
                // The meters follow the untrimmed input.
                ASSERT_NEAR (processor->directions.levels.db[0].load(), 20.0 * std::log10 (0.5), 0.05) << b;
                ASSERT_NEAR (processor->directions.levels.db[1].load(), 20.0 * std::log10 (0.25), 0.05) << b;
                ASSERT_FALSE (streamOf (*processor).primed);
            }

            for (auto c = 0; c < 2; ++c)
                for (auto i = sentBefore; i < deviceOutput[(size_t) c].size(); ++i)
                    ASSERT_EQ (deviceOutput[(size_t) c][i], 0.0f) << "the device is silent, channel " << c;
            EXPECT_EQ (streamOf (*processor).rings[0].availableToRead(), queuedBefore) << "the rings keep what they held";
            EXPECT_EQ (streamOf (*processor).rings[1].availableToRead(), queuedBefore);

            // Bypass off: the kept rings prime the stream at once.
            setParameter (ParameterIds::bypass, 0.0f);
            processBlock (512);
            EXPECT_TRUE (streamOf (*processor).primed);
        }
        else
        {
            auto levelBefore = processor->directions.levels.db[0].load();
            for (auto b = 0; b < bypassedBlocks; ++b)
            {
                ASSERT_TRUE (isSilent (processBlock (512))) << b;
                // The meters fall by the follower's release, block by block.
                const auto expected = juce::jmax (-100.0, levelBefore + releasePerBlockDb);
                ASSERT_NEAR (processor->directions.levels.db[0].load(), expected, 1e-3) << b;
                levelBefore = processor->directions.levels.db[0].load();
                ASSERT_TRUE (streamOf (*processor).primed);
            }

            // The rings were drained as the device filled them.
            const auto queuedAfter = streamOf (*processor).rings[0].availableToRead();
            EXPECT_NEAR ((double) queuedAfter, (double) queuedBefore, 1024.0);
            EXPECT_NEAR ((double) streamOf (*processor).rings[1].availableToRead(), (double) queuedBefore, 1024.0);

            // Bypass off: the stream is current again at once.
            setParameter (ParameterIds::bypass, 0.0f);
            const auto out = processBlock (512);
            for (auto i = 0; i < 512; ++i)
                ASSERT_NEAR (out.getSample (0, i), 0.5f * BridgeLevels::dbToGain (row.trimDb), 0.003f) << i;
        }

        startOver();
    }
}
