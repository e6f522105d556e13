/*
 * Fills two equal buffers with noise, hands one out to be processed in place and keeps the other
 * as the reference. The checks read whatever the last refill handed out, so they belong between
 * the processing and the next refill.
 */
#include "NoiseBlock.h"

#include <cmath>

// The same seed and the same block sizes give the same noise, which makes a failure repeatable.
NoiseBlock::NoiseBlock (int numChannels, int maxSamples, juce::int64 seed)
    : sent (numChannels, maxSamples)
    , block (numChannels, maxSamples)
    , random (seed)
{}

juce::AudioBuffer<float>& NoiseBlock::refill (int numSamples)
{
    // The last argument keeps the memory already held, so blocks up to maxSamples need no new
    // allocation.
    sent.setSize (sent.getNumChannels(), numSamples, false, false, true);
    block.setSize (block.getNumChannels(), numSamples, false, false, true);

    // nextFloat() lies in 0 to 1, so samples lie between -0.8 and 0.8: 0.75 becomes 0.4.
    for (auto channel = 0; channel < sent.getNumChannels(); ++channel)
        for (auto i = 0; i < numSamples; ++i)
            sent.setSample (channel, i, random.nextFloat() * 1.6f - 0.8f);

    block.makeCopyOf (sent, true);
    midi.clear();
    return block;
}

juce::String NoiseBlock::firstUncleanSample() const
{
    for (auto channel = 0; channel < block.getNumChannels(); ++channel)
        for (auto i = 0; i < block.getNumSamples(); ++i)
        {
            const auto sample = block.getSample (channel, i);
            // Zero is neither subnormal nor infinite, so silence passes.
            if (! std::isfinite (sample) || std::fpclassify (sample) == FP_SUBNORMAL)
                return "channel " + juce::String (channel) + ", sample " + juce::String (i) + ": " + juce::String (sample);
        }

    return {};
}

juce::String NoiseBlock::firstChangedSample() const
{
    for (auto channel = 0; channel < block.getNumChannels(); ++channel)
        for (auto i = 0; i < block.getNumSamples(); ++i)
            if (block.getSample (channel, i) != sent.getSample (channel, i))
                return "channel " + juce::String (channel) + ", sample " + juce::String (i) + ": "
                       + juce::String (block.getSample (channel, i)) + " for " + juce::String (sent.getSample (channel, i));

    return {};
}
