#pragma once

#include "BlockSteps.h"
#include "MeasuredLevels.h"
#include "PluginSettings.h"
#include "PluginToggle.h"
#include "PluginTrim.h"
#include "ToDeviceStream.h"

// The direction of a plug-in that sends the host's audio, trimmed, to its device and passes it
// on to the host unchanged: Send (stereo, with bypass) and Talkback Send (mono, with auto-mute).
// Its levels are those of the channels carried.
template <size_t numChannels>
class ToDeviceDirection final : public BlockSteps
{
public:
    ToDeviceDirection (juce::AudioProcessorValueTreeState& parameters, PluginToggle& pluginToggle);

    // "trim", then the plug-in's toggle.
    static juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout (const PluginSettings& settings);

    DirectionParts parts() noexcept { return { { &stream, nullptr }, { &trim, nullptr }, levels, *this }; }

    void carry (juce::AudioBuffer<float>& buffer, const Context& context) override;

    ToDeviceStream<numChannels> stream;
    PluginTrim trim;
    MeasuredLevels levels;

private:
    PluginToggle& toggle;
};

extern template class ToDeviceDirection<1>;
extern template class ToDeviceDirection<2>;
