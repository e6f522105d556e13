#include "ToDeviceProcessor.h"

#include "BridgeLevels.h"

template <size_t numChannels>
ToDeviceProcessor<numChannels>::ToDeviceProcessor (const PluginSettings& settings, WorkingInstanceRule& workingInstances)
    : SingleDirectionProcessor (settings, workingInstances)
{
    driveStreams (&toDevice, nullptr);
}

template <size_t numChannels>
void ToDeviceProcessor<numChannels>::carryBlock (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();

    if (! carriesEveryChannel (buffer))
        return;

    // The host hears its own audio and nothing is sent; the meters show the untrimmed input.
    if (bypassIsOn())
    {
        measureLevels (buffer.getArrayOfReadPointers(), numSamples);
        toDevice.primed = false;
        return;
    }

    // A block larger than the preparation foresaw is left alone rather than overrun.
    if (! toDevice.serves (numSamples))
        return;

    // Silent and nothing sent; the meter shows it at once.
    if (judgeAutoMute() == AutoMuteRule::Verdict::applies)
    {
        silenceForAutoMute (buffer);
        firstLevelDb = BridgeLevels::startDb;
        return;
    }

    autoMuted = false;
    toDevice.send (buffer.getArrayOfReadPointers(), numSamples, trimSmoothed);
    measureLevels (toDevice.sentChannels(), numSamples);
}

template class ToDeviceProcessor<1>;
template class ToDeviceProcessor<2>;
