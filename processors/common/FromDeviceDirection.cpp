#include "FromDeviceDirection.h"

#include "ParameterIds.h"

template <size_t numChannels>
FromDeviceDirection<numChannels>::FromDeviceDirection (juce::AudioProcessorValueTreeState& parameters, PluginToggle& pluginToggle)
    : trim (parameters, ParameterIds::trim)
    , toggle (pluginToggle)
{}

template <size_t numChannels>
juce::AudioProcessorValueTreeState::ParameterLayout
FromDeviceDirection<numChannels>::parameterLayout (const PluginSettings& settings)
{
    return ParameterLayouts::createTrimAndToggleLayout (settings.toggle);
}

template <size_t numChannels>
void FromDeviceDirection<numChannels>::carry (juce::AudioBuffer<float>& buffer, const Context& context)
{
    const auto numSamples = buffer.getNumSamples();

    // Bypass drops what arrives, yet the rings are still drained: the stream stays current.
    const auto bypassed = toggle.bypassIsOn();
    if (bypassed)
        buffer.clear();

    const auto ratio = context.deviceToHostRatio;

    // A block without every channel carried is left alone; one larger than the preparation
    // foresaw too, rather than overrun.
    if (buffer.getNumChannels() < (int) numChannels || ! stream.serves (numSamples, ratio))
        return;

    if (stream.receive (numSamples, ratio))
        trim.smoothed.apply (stream.received(), buffer.getArrayOfWritePointers(), (int) numChannels, numSamples);
    else
        buffer.clear();

    if (bypassed)
        buffer.clear();

    muteAfterReceiving (buffer, context.playHead);
    levels.measureChannels (buffer.getArrayOfReadPointers(), numChannels, numSamples);
}

// The level falls by the follower's release while muted; a host that tells nothing of its
// transport leaves autoMuted as it was.
template <size_t numChannels>
void FromDeviceDirection<numChannels>::muteAfterReceiving (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead)
{
    switch (toggle.judgeAutoMute (playHead))
    {
        case AutoMuteRule::Verdict::applies:
            buffer.clear();
            toggle.autoMuted = true;
            break;
        case AutoMuteRule::Verdict::doesNotApply:
            toggle.autoMuted = false;
            break;
        case AutoMuteRule::Verdict::unknown:
            break;
    }
}

template class FromDeviceDirection<1>;
template class FromDeviceDirection<2>;
