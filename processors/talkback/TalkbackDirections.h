#pragma once

#include "BlockSteps.h"
#include "FromDeviceStream.h"
#include "MeasuredLevels.h"
#include "PluginSettings.h"
#include "PluginToggle.h"
#include "PluginTrim.h"
#include "ToDeviceStream.h"

// Both directions of the duplex talkback, one channel each: the host's input goes, trimmed by
// "inTrim", to its device; what arrives from the other device, trimmed by "outTrim", replaces
// the host's block. Its levels are what goes to and what comes from the devices.
class TalkbackDirections final : public BlockSteps
{
public:
    TalkbackDirections (juce::AudioProcessorValueTreeState& parameters, PluginToggle& pluginToggle);

    // "autoMute", "inTrim", "outTrim".
    static juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout (const PluginSettings& settings);

    DirectionParts parts() noexcept { return { { &toDevice, &fromDevice }, { &inTrim, &outTrim }, levels, *this }; }

    void carry (juce::AudioBuffer<float>& buffer, const Context& context) override;

    ToDeviceStream<1> toDevice;
    FromDeviceStream<1> fromDevice;
    PluginTrim inTrim;
    PluginTrim outTrim;
    MeasuredLevels levels;

    static constexpr size_t toDeviceLevel = 0;
    static constexpr size_t fromDeviceLevel = 1;

private:
    PluginToggle& toggle;
};
