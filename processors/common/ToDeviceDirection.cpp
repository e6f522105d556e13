#include "ToDeviceDirection.h"

#include "ParameterIds.h"

template <size_t numChannels>
ToDeviceDirection<numChannels>::ToDeviceDirection (juce::AudioProcessorValueTreeState& parameters, PluginToggle& pluginToggle)
    : trim (parameters, ParameterIds::trim)
    , toggle (pluginToggle)
{}

template <size_t numChannels>
juce::AudioProcessorValueTreeState::ParameterLayout
ToDeviceDirection<numChannels>::parameterLayout (const PluginSettings& settings)
{
    return ParameterLayouts::createTrimAndToggleLayout (settings.toggle);
}

template <size_t numChannels>
void ToDeviceDirection<numChannels>::carry (juce::AudioBuffer<float>& buffer, const Context& context)
{
    const auto numSamples = buffer.getNumSamples();

    // A block without every channel carried is left alone.
    if (buffer.getNumChannels() < (int) numChannels)
        return;

    // The host hears its own audio and nothing is sent; the meters show the untrimmed input.
    if (toggle.bypassIsOn())
    {
        levels.measureChannels (buffer.getArrayOfReadPointers(), numChannels, numSamples);
        stream.primed = false;
        return;
    }

    // A block larger than the preparation foresaw is left alone rather than overrun.
    if (! stream.serves (numSamples))
        return;

    // Silent and nothing sent; the meter shows it at once.
    if (toggle.judgeAutoMute (context.playHead) == AutoMuteRule::Verdict::applies)
    {
        toggle.silence (buffer, { &stream });
        levels.showSilence (0);
        return;
    }

    toggle.autoMuted = false;
    stream.send (buffer.getArrayOfReadPointers(), numSamples, trim.smoothed);
    levels.measureChannels (stream.sentChannels(), numChannels, numSamples);
}

template class ToDeviceDirection<1>;
template class ToDeviceDirection<2>;
