// The host moves a trim between blocks (automation, a generic editor, a control surface): the
// audio follows after one block and the ramp, with no preparation in between.

#include "ProcessorFixture.h"

#include "BridgeLevels.h"
#include "StreamRules.h"

namespace
{
// Each trim as the host sees it, and whether it trims what goes to the device.
struct TrimPath
{
    const char* parameterId;
    bool towardsDevice;
};

std::vector<TrimPath> trimPaths()
{
    if constexpr (sendsToDevice && takesFromDevice)
        return { { ParameterIds::inTrim, true }, { ParameterIds::outTrim, false } };
    else
        return { { ParameterIds::trim, sendsToDevice } };
}
} // namespace

TEST_F (ProcessorFixture, TrimSetByTheHostBetweenBlocksReachesTheAudioAfterOneBlockAndTheRamp)
{
    constexpr int block = 512;
    // A block sent now reaches the device once the ring's primed fill has gone out before it.
    constexpr int blocksThroughTheRing = StreamRules::primedSamples / block + 2;

    for (const auto& path : trimPaths())
    {
        for (const auto trimDb : { -12.0f, -30.0f })
        {
            SCOPED_TRACE (juce::String (path.parameterId) + " to " + juce::String (trimDb) + " dB");
            prepare (48000.0, block);
            runUntilPrimed (block, blocksThroughTheRing);

            setParameter (path.parameterId, trimDb);
            const auto expected = steadyLevelOf (0) * BridgeLevels::dbToGain (trimDb);

            if (path.towardsDevice)
            {
                processBlocks (1 + blocksThroughTheRing, block);
                const auto& sent = deviceOutput[0];
                ASSERT_GT (sent.size(), (size_t) block);
                for (auto i = sent.size() - (size_t) block; i < sent.size(); ++i)
                    ASSERT_NEAR (sent[i], expected, 1.0e-4f) << "device sample " << i;
            }
            else
            {
                processBlock (block); // takes the new target and ramps within the block
                const auto heard = processBlock (block);
                for (auto i = 0; i < block; ++i)
                    ASSERT_NEAR (heard.getSample (0, i), expected, 1.0e-4f) << "host sample " << i;
            }

            startOver();
        }
    }
}
