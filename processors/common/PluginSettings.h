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

#ifdef BM_LINK_TO_DEVICE
// Which of its variants the link processor is compiled as.
namespace Link
{
inline constexpr const char* deviceName = BM_PLUGIN_DEVICE;
inline constexpr bool toDevice = BM_LINK_TO_DEVICE != 0;
inline constexpr bool bypassToggle = BM_LINK_TOGGLE_BYPASS != 0;

// Whether a closed device is tried again at every block rather than only at preparation;
// unless a plug-in says otherwise, the ones with a bypass toggle do.
#ifdef BM_LINK_OPENS_DEVICE_FROM_BLOCKS
inline constexpr bool opensDeviceFromBlocks = BM_LINK_OPENS_DEVICE_FROM_BLOCKS != 0;
#else
inline constexpr bool opensDeviceFromBlocks = bypassToggle;
#endif
} // namespace Link
#endif
} // namespace PluginSettings
