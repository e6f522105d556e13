#pragma once

#include "AutoMuteRule.h"
#include "DeviceStream.h"
#include "ParameterLayouts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <initializer_list>

// The plug-in's on/off parameter, "bypass" or "autoMute", as its blocks read it, and whether
// auto-mute silences the plug-in now.
class PluginToggle
{
public:
    PluginToggle (juce::AudioProcessorValueTreeState& parameters, ParameterLayouts::Toggle kind);

    bool isAutoMute() const noexcept { return autoMute; }

    // The parameter's value as the host set it.
    const std::atomic<float>& value() const noexcept { return parameter; }

    // False where the toggle is an auto-mute.
    bool bypassIsOn() const noexcept { return ! autoMute && (int) parameter.load() != 0; }

    // Does not apply where the toggle is a bypass.
    AutoMuteRule::Verdict judgeAutoMute (juce::AudioPlayHead* playHead) const;

    // Auto-mute applies before anything is sent: a silent block, and every direction primes
    // again once it is off.
    void silence (juce::AudioBuffer<float>& buffer, std::initializer_list<DeviceStream*> streams) noexcept;

    std::atomic<bool> autoMuted { false };

private:
    const bool autoMute;
    const std::atomic<float>& parameter;

    JUCE_DECLARE_NON_COPYABLE (PluginToggle)
};
