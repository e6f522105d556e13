#include "OneWaySteps.h"

namespace OneWaySteps
{
template <size_t numChannels>
void carry (const Parts<ToDeviceStream<numChannels>>& parts, juce::AudioBuffer<float>& buffer, const BlockSteps::Context& context)
{
    auto& [stream, trim, levels, toggle] = parts;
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

namespace
{
// The level falls by the follower's release while muted; a host that tells nothing of its
// transport leaves autoMuted as it was.
void muteAfterReceiving (PluginToggle& toggle, juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead)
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
} // namespace

template <size_t numChannels>
void carry (const Parts<FromDeviceStream<numChannels>>& parts, juce::AudioBuffer<float>& buffer,
            const BlockSteps::Context& context)
{
    auto& [stream, trim, levels, toggle] = parts;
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

    muteAfterReceiving (toggle, buffer, context.playHead);
    levels.measureChannels (buffer.getArrayOfReadPointers(), numChannels, numSamples);
}

template void carry (const Parts<ToDeviceStream<1>>&, juce::AudioBuffer<float>&, const BlockSteps::Context&);
template void carry (const Parts<ToDeviceStream<2>>&, juce::AudioBuffer<float>&, const BlockSteps::Context&);
template void carry (const Parts<FromDeviceStream<1>>&, juce::AudioBuffer<float>&, const BlockSteps::Context&);
template void carry (const Parts<FromDeviceStream<2>>&, juce::AudioBuffer<float>&, const BlockSteps::Context&);
} // namespace OneWaySteps
