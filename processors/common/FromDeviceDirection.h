#pragma once

#include "BlockSteps.h"
#include "FromDeviceStream.h"
#include "MeasuredLevels.h"
#include "PluginSettings.h"
#include "PluginToggle.h"
#include "PluginTrim.h"

// The direction of a plug-in that replaces the host's audio with its device's, trimmed: Receive
// (stereo, with bypass) and Talkback Receive (mono, with auto-mute). Its levels are those of
// the channels carried.
template <size_t numChannels>
class FromDeviceDirection final : public BlockSteps
{
public:
    FromDeviceDirection (juce::AudioProcessorValueTreeState& parameters, PluginToggle& pluginToggle);

    // "trim", then the plug-in's toggle.
    static juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout (const PluginSettings& settings);

    DirectionParts parts() noexcept { return { { nullptr, &stream }, { &trim, nullptr }, levels, *this }; }

    void carry (juce::AudioBuffer<float>& buffer, const Context& context) override;

    FromDeviceStream<numChannels> stream;
    PluginTrim trim;
    MeasuredLevels levels;

private:
    void muteAfterReceiving (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead);

    PluginToggle& toggle;
};

extern template class FromDeviceDirection<1>;
extern template class FromDeviceDirection<2>;
