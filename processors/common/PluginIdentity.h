#pragma once

#include "PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

// What a host knows a plug-in of the suite by: its name, and the one bus layout it accepts,
// the plug-in's channel set on its main input and output.
class PluginIdentity
{
public:
    explicit PluginIdentity (const PluginSettings& settings);

    bool accepts (const juce::AudioProcessor::BusesLayout& layouts) const;

    const juce::String name;
    const juce::AudioChannelSet busChannels; // of the main input and output bus
};
