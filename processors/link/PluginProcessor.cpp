#include "PluginProcessor.h"
#include "link/PluginEditor.h"

#include "BridgeLevels.h"

namespace
{
// Each plug-in compiles its own: the Receive, Talkback Send and Talkback Receive instances
// are counted apart.
InstanceCounter linkCounter;
} // namespace

BrindlemoorLinkAudioProcessor::BrindlemoorLinkAudioProcessor()
    : SingleDirectionProcessor (
        { PluginSettings::name, PluginSettings::stateIdentifier, PluginSettings::channelSet() }, PluginSettings::Link::deviceName,
        { linkCounter, PluginSettings::flusherFolder, PluginSettings::flusherProgram },
        { PluginSettings::Link::bypassToggle ? ParameterLayouts::Toggle::bypass : ParameterLayouts::Toggle::autoMute,
          (int) channels, PluginSettings::Link::opensDeviceFromBlocks,
          // the talkback send first opens its device with the initial size
          sendsToDevice })
{}

BrindlemoorLinkAudioProcessor::~BrindlemoorLinkAudioProcessor()
{
    tearDown();
}

void BrindlemoorLinkAudioProcessor::prepareDirection (int largestBlock)
{
    stream.prepare (largestBlock, sendsToDevice ? hostToDeviceRatio.load() : deviceToHostRatio.load());
}

void BrindlemoorLinkAudioProcessor::reset()
{
    stream.emptyRings();
    stream.primed = false;
}

//==============================================================================
void BrindlemoorLinkAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (! onlyInstance || buffer.getNumSamples() == 0)
        return;

    processBlockOf (stream, buffer);
}

// Talkback send.
template <size_t numChannels>
void BrindlemoorLinkAudioProcessor::processBlockOf (ToDeviceStream<numChannels>& toDevice, juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();

    // A host block size the companion's drivers do not take sends nothing; a block of
    // another size is still applied, so that the host can move back to one they take.
    if (bufferSizeIncompatible)
    {
        toDevice.primed = false;
        if (numSamples != currentBlockSize)
            bufferSizeChanged (numSamples);
        return;
    }

    if (! takeHostRateAndDevice (numSamples))
    {
        toDevice.primed = false;
        return;
    }

    const juce::ScopedNoDenormals noDenormals;
    trimSmoothed.takeRequestedTarget();

    if (numSamples != currentBlockSize)
    {
        bufferSizeChanged (numSamples);
        return;
    }

    // A block larger than the preparation foresaw is left alone rather than overrun.
    if (! carriesEveryChannel (buffer) || ! toDevice.serves (numSamples))
        return;

    if (judgeAutoMute() == AutoMuteRule::Verdict::applies)
    {
        buffer.clear();
        firstLevelDb = BridgeLevels::startDb;
        autoMuted = true;
        toDevice.primed = false;
        return;
    }

    autoMuted = false;
    sendToDevice (toDevice, buffer);
}

// Receive and talkback receive.
template <size_t numChannels>
void BrindlemoorLinkAudioProcessor::processBlockOf (FromDeviceStream<numChannels>& fromDevice, juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    const juce::ScopedNoDenormals noDenormals;
    trimSmoothed.takeRequestedTarget();

    if (! takeHostRateAndDevice (numSamples))
        return;

    // Bypass drops what arrives, yet the rings are still drained: the stream stays current.
    const auto bypassed = bypassIsOn();
    if (bypassed)
        buffer.clear();

    if (numSamples != currentBlockSize)
    {
        bufferSizeChanged (numSamples);
        return;
    }

    const auto ratio = deviceToHostRatio.load();

    // A block larger than the preparation foresaw is left alone rather than overrun.
    if (! carriesEveryChannel (buffer) || ! fromDevice.serves (numSamples, ratio))
        return;

    fromDevice.restartIfHostStalled();

    if (fromDevice.receive (numSamples, ratio))
        trimSmoothed.apply (fromDevice.received(), buffer.getArrayOfWritePointers(), deviceChannels, numSamples);
    else
        buffer.clear();

    if (bypassed)
        buffer.clear();

    muteAfterReceiving (buffer);
    measureLevels (buffer.getArrayOfReadPointers(), numSamples);
    fromDevice.hostActive = true;
}

// The level falls by the follower's release while muted; a host that tells nothing of its
// transport leaves autoMuted as it was.
void BrindlemoorLinkAudioProcessor::muteAfterReceiving (juce::AudioBuffer<float>& buffer)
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

void BrindlemoorLinkAudioProcessor::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                                      float* const* outputChannelData, int numOutputChannels,
                                                                      int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    if (numSamples > 0)
        deviceCallbackOf (stream, inputChannelData, numInputChannels, outputChannelData, numOutputChannels, numSamples);
}

// The sending plug-ins never read the device's inputs.
template <size_t numChannels>
void BrindlemoorLinkAudioProcessor::deviceCallbackOf (ToDeviceStream<numChannels>& toDevice, const float* const*, int,
                                                      float* const* outputs, int numOutputs, int numSamples) noexcept
{
    toDevice.render (outputs, numOutputs, numSamples, hostToDeviceRatio.load());
}

// The receiving plug-ins never write the device's outputs.
template <size_t numChannels>
void BrindlemoorLinkAudioProcessor::deviceCallbackOf (FromDeviceStream<numChannels>& fromDevice, const float* const* inputs,
                                                      int numInputs, float* const*, int, int numSamples) noexcept
{
    fromDevice.capture (inputs, numInputs, numSamples);
}

//==============================================================================
juce::AudioProcessorEditor* BrindlemoorLinkAudioProcessor::createEditor()
{
    return new BrindlemoorLinkAudioProcessorEditor (*this, parameters);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrindlemoorLinkAudioProcessor();
}
