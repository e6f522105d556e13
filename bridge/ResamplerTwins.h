#pragma once

#include "RingBufferT.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The resamplers of one direction with their counting twin. The twin runs first on
// scratch data: from the same state it takes as many inputs as the real pass will, so
// the caller learns how many samples to take from the ring(s) before taking any.
// Both twins only ever run on the thread that consumes the ring(s).
template <size_t numChannels>
struct ResamplerTwins
{
    void reset() noexcept
    {
        counter.reset();
        for (auto& resampler : resamplers)
            resampler.reset();
    }

    // Inputs that numOutputs outputs take; scratch holds at least
    // ScratchSizes::countingSamplesNeeded (numOutputs, speedRatio) samples.
    int countInputs (double speedRatio, float* scratch, int numOutputs) noexcept
    {
        return counter.process (speedRatio, scratch, scratch, numOutputs);
    }

    // Takes numInputs samples of the channel's ring into readScratch and resamples them into
    // destination; false when the ring holds fewer: then nothing is taken, the destination is
    // silent, and the resampler has run over silence, so that it stays in step with its
    // counting twin (out of step, every later block would be resampled from the wrong place).
    bool pull (size_t channel, RingBufferT<float>& ring, int numInputs, double speedRatio, float* readScratch, float* destination,
               int numOutputs) noexcept
    {
        if (ring.availableToRead() < (uint64_t) numInputs)
        {
            juce::FloatVectorOperations::clear (readScratch, numInputs);
            resamplers[channel].process (speedRatio, readScratch, destination, numOutputs);
            juce::FloatVectorOperations::clear (destination, numOutputs);
            return false;
        }

        ring.read (readScratch, (uint64_t) numInputs);
        resamplers[channel].process (speedRatio, readScratch, destination, numOutputs);
        return true;
    }

    juce::LagrangeInterpolator counter;
    std::array<juce::LagrangeInterpolator, numChannels> resamplers;
};
