#pragma once

#include "DriftCorrection.h"
#include "ScratchSizes.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The scratch one resampling side needs: a block for the samples taken from the ring(s), at
// the nominal ratio with the largest drift correction on top. Sized outside the audio
// threads for the largest block expected; a block it cannot serve is left alone by the caller.
struct ResamplingScratch
{
    // Allocates: preparation only, while the side's thread does not run.
    void prepare (int numChannels, int largestBlock, double speedRatio)
    {
        fromRing.setSize (numChannels, (int) inputsNeeded (largestBlock, speedRatio));
        fromRing.clear();
    }

    // Whether numOutputs outputs at this nominal ratio, corrected as far as it goes, stay inside.
    bool serves (int numOutputs, double speedRatio) const noexcept
    {
        return inputsNeeded (numOutputs, speedRatio) <= fromRing.getNumSamples();
    }

    juce::AudioBuffer<float> fromRing;

private:
    static int64_t inputsNeeded (int numOutputs, double speedRatio) noexcept
    {
        return ScratchSizes::inputSamplesNeeded (numOutputs, DriftCorrection::largestRatio (speedRatio));
    }
};
