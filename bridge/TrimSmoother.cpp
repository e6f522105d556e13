/*
 * Applies the trim in two stretches: sample by sample while it ramps, then the rest of the block
 * at one gain.
 */
#include "TrimSmoother.h"

#include "BridgeLevels.h"

void TrimSmoother::apply (const float* const* sources, float* const* destinations, int numChannels, int numSamples) noexcept
{
    auto i = 0;

    for (; i < numSamples && smoothed.isSmoothing(); ++i)
    {
        // Stepped once per index, outside the channel loop: a step per channel would shorten the
        // ramp and give the channels different gains.
        const auto gain = BridgeLevels::dbToGain (smoothed.getNextValue());
        for (auto c = 0; c < numChannels; ++c)
            destinations[c][i] = sources[c][i] * gain;
    }

    if (i == numSamples)
        return;

    // Past the ramp every sample gets the same gain.
    const auto gain = BridgeLevels::dbToGain (smoothed.getTargetValue());
    for (auto c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::multiply (destinations[c] + i, sources[c] + i, gain, numSamples - i);
}
