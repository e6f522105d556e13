#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The host-automatable settings of the five plug-ins, in the order each creates them.
namespace ParameterLayouts
{
// Which on/off parameter a single-direction plug-in carries beside its trim.
enum class Toggle
{
    bypass,
    autoMute
};

// "autoMute", "inTrim", "outTrim" of the duplex talkback plug-in.
juce::AudioProcessorValueTreeState::ParameterLayout createTalkbackLayout();

// "trim" followed by "bypass" or "autoMute".
juce::AudioProcessorValueTreeState::ParameterLayout createTrimAndToggleLayout (Toggle toggle);
} // namespace ParameterLayouts
