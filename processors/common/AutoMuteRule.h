#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A talkback plug-in falls silent while its "autoMute" is on and the host's transport plays
// or records.
namespace AutoMuteRule
{
enum class Verdict
{
    applies,
    doesNotApply,
    unknown // "autoMute" is on but the host tells nothing of its transport
};

Verdict judge (float autoMuteValue, juce::AudioPlayHead* playHead);
} // namespace AutoMuteRule
