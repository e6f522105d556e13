#include "TalkbackDirections.h"

#include "ParameterIds.h"
#include "ParameterLayouts.h"

TalkbackDirections::TalkbackDirections (juce::AudioProcessorValueTreeState& parameters, PluginToggle& pluginToggle)
    : inTrim (parameters, ParameterIds::inTrim)
    , outTrim (parameters, ParameterIds::outTrim)
    , toggle (pluginToggle)
{}

juce::AudioProcessorValueTreeState::ParameterLayout TalkbackDirections::parameterLayout (const PluginSettings&)
{
    return ParameterLayouts::createTalkbackLayout();
}

void TalkbackDirections::carry (juce::AudioBuffer<float>& buffer, const Context& context)
{
    const auto numSamples = buffer.getNumSamples();
    const auto ratio = context.deviceToHostRatio;

    // A block larger than the preparation foresaw is left alone rather than overrun.
    if (! toDevice.serves (numSamples) || ! fromDevice.serves (numSamples, ratio))
        return;

    // Neither sends nor plays; both meters show it at once.
    if (toggle.judgeAutoMute (context.playHead) == AutoMuteRule::Verdict::applies)
    {
        toggle.silence (buffer, { &toDevice, &fromDevice });
        levels.showSilence (toDeviceLevel);
        levels.showSilence (fromDeviceLevel);
        return;
    }

    toggle.autoMuted = false;

    auto* block = buffer.getWritePointer (0);
    toDevice.send (&block, numSamples, inTrim.smoothed);
    levels.measure (toDeviceLevel, toDevice.sentChannels()[0], numSamples);

    // The host hears only what arrives from the device; its meter rests while nothing does.
    if (fromDevice.receive (numSamples, ratio))
    {
        outTrim.smoothed.apply (fromDevice.received()[0], block, numSamples);
        levels.measure (fromDeviceLevel, block, numSamples);
    }
    else
    {
        juce::FloatVectorOperations::clear (block, numSamples);
    }
}
