#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace WavFiles
{
// The whole file as two channels at the devices' rate (mono is doubled, other rates
// are resampled). Returns an error text, empty on success.
juce::String load (const juce::File& file, juce::AudioBuffer<float>& audio);

// A writer of two-channel 32-bit float WAV at the devices' rate.
std::unique_ptr<juce::AudioFormatWriter> createWriter (const juce::File& file, juce::String& error);
} // namespace WavFiles
