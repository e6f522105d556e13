#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A plug-in of the suite loaded from its installed VST3 bundle through JUCE's VST3 host, with
// its main bus set to the given channels and prepared, as a DAW does before it plays.
struct LoadedBundle
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error; // why it could not be loaded, naming the bundle

    static LoadedBundle load (const juce::File& vst3Folder, const juce::String& name, int channels, double sampleRate,
                              int blockSize);
};
