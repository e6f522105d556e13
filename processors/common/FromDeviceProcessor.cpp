#include "FromDeviceProcessor.h"

template <size_t numChannels>
FromDeviceProcessor<numChannels>::FromDeviceProcessor (const PluginSettings& settings, WorkingInstanceRule& workingInstances)
    : SingleDirectionProcessor (settings, workingInstances)
{
    driveStreams (nullptr, &fromDevice);
}

template <size_t numChannels>
void FromDeviceProcessor<numChannels>::carryBlock (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();

    // Bypass drops what arrives, yet the rings are still drained: the stream stays current.
    const auto bypassed = bypassIsOn();
    if (bypassed)
        buffer.clear();

    const auto ratio = deviceToHostRatio.load();

    // A block larger than the preparation foresaw is left alone rather than overrun.
    if (! carriesEveryChannel (buffer) || ! fromDevice.serves (numSamples, ratio))
        return;

    if (fromDevice.receive (numSamples, ratio))
        trimSmoothed.apply (fromDevice.received(), buffer.getArrayOfWritePointers(), carriedChannels, numSamples);
    else
        buffer.clear();

    if (bypassed)
        buffer.clear();

    muteAfterReceiving (buffer);
    measureLevels (buffer.getArrayOfReadPointers(), numSamples);
}

// The level falls by the follower's release while muted; a host that tells nothing of its
// transport leaves autoMuted as it was.
template <size_t numChannels>
void FromDeviceProcessor<numChannels>::muteAfterReceiving (juce::AudioBuffer<float>& buffer)
{
    switch (judgeAutoMute())
    {
        case AutoMuteRule::Verdict::applies:
            buffer.clear();
            autoMuted = true;
            break;
        case AutoMuteRule::Verdict::doesNotApply:
            autoMuted = false;
            break;
        case AutoMuteRule::Verdict::unknown:
            break;
    }
}

template class FromDeviceProcessor<1>;
template class FromDeviceProcessor<2>;
