#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// One host block of noise, kept so that what the plug-in gave back can be judged against
// what it was given.
class NoiseBlock
{
public:
    NoiseBlock (int numChannels, int maxSamples, juce::int64 seed);

    // Fresh noise in every channel; the buffer handed to the plug-in, numSamples long.
    juce::AudioBuffer<float>& refill (int numSamples);

    // What the plug-in gave back: the first NaN, infinity or denormal, or empty.
    juce::String firstUncleanSample() const;

    // The first sample that differs from the noise put in, or empty.
    juce::String firstChangedSample() const;

    juce::MidiBuffer midi;

private:
    juce::AudioBuffer<float> sent, block;
    juce::Random random;
};
