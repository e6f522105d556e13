#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A bundle loaded through JUCE's VST3 host as a DAW loads it: the bundle folder scanned for
// its one plug-in, then an instance of it created.
namespace HostedVst3
{
// <bundle>.vst3/Contents/x86_64-linux/<bundle>.so -> <bundle>.vst3
juce::File bundleFolder (const juce::File& library);

// The one description the scan of the bundle of a library finds; null, with the reason in
// error, otherwise.
std::unique_ptr<juce::PluginDescription> describe (juce::VST3PluginFormat& format, const juce::File& library,
                                                   juce::String& error);

std::unique_ptr<juce::AudioPluginInstance> load (juce::VST3PluginFormat& format, const juce::File& library, double sampleRate,
                                                 int blockSize, juce::String& error);
} // namespace HostedVst3
