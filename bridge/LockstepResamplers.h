#pragma once

#include "ResamplerPosition.h"
#include "RingBufferT.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The resamplers of one direction's channels and the position they share, moved in
// lockstep: the position tells how many inputs the next pass takes, so the caller learns
// how many samples to take from the ring(s) before taking any. Only ever run on the thread
// that consumes the ring(s).
template <size_t numChannels>
struct LockstepResamplers
{
    void reset() noexcept
    {
        position.reset();
        for (auto& resampler : resamplers)
            resampler.reset();
    }

    // Inputs that the next numOutputs outputs take; every channel must then be pulled once
    // with that count.
    int countInputs (double speedRatio, int numOutputs) noexcept { return position.advance (speedRatio, numOutputs); }

    // Takes numInputs samples of the channel's ring into readScratch and resamples them into
    // destination; false when the ring holds fewer: then nothing is taken, the destination is
    // silent, and the resampler has run over silence, so that it stays in step with the
    // position (out of step, every later block would be resampled from the wrong place).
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

    ResamplerPosition position;
    std::array<juce::LagrangeInterpolator, numChannels> resamplers;
};
