#pragma once

// The settings of the plug-in being compiled, from its declaration in plugins/<plug-in>/.
// Only sources compiled into one plug-in may include this.

#include <juce_audio_basics/juce_audio_basics.h>

namespace PluginSettings
{
inline constexpr const char* name = JucePlugin_Name;
inline constexpr const char* stateIdentifier = BM_PLUGIN_STATE_ID;
inline constexpr int channels = BM_PLUGIN_CHANNELS;

// The flusher a destroyed processor starts (empty: none), and the folder it lives in.
inline constexpr const char* flusherProgram = BM_PLUGIN_FLUSHER;
inline constexpr const char* flusherFolder = BM_FLUSHER_DIR;

inline juce::AudioChannelSet channelSet()
{
    return juce::AudioChannelSet::canonicalChannelSet (channels);
}
} // namespace PluginSettings
