#pragma once

#include "ScratchSizes.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The scratch one resampling side needs: a block for the counting pass and a block for
// the samples taken from the ring(s). Sized outside the audio threads for the largest
// block expected; a block it cannot serve is left alone by the caller.
struct ResamplingScratch
{
    // Allocates: preparation only, while the side's thread does not run.
    void prepare (int numChannels, int largestBlock, double speedRatio)
    {
        counting.setSize (1, (int) ScratchSizes::countingSamplesNeeded (largestBlock, speedRatio));
        fromRing.setSize (numChannels, (int) ScratchSizes::inputSamplesNeeded (largestBlock, speedRatio));
        counting.clear();
        fromRing.clear();
    }

    // Whether numOutputs outputs at this ratio stay inside both blocks.
    bool serves (int numOutputs, double speedRatio) const noexcept
    {
        return ScratchSizes::countingSamplesNeeded (numOutputs, speedRatio) <= counting.getNumSamples()
               && ScratchSizes::inputSamplesNeeded (numOutputs, speedRatio) <= fromRing.getNumSamples();
    }

    juce::AudioBuffer<float> counting;
    juce::AudioBuffer<float> fromRing;
};
