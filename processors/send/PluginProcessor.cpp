#include "PluginProcessor.h"
#include "send/PluginEditor.h"

#include "PluginSettings.h"

namespace
{
InstanceCounter sendCounter;
}

BrindlemoorSendAudioProcessor::BrindlemoorSendAudioProcessor()
    : SingleDirectionProcessor ({ PluginSettings::name, PluginSettings::stateIdentifier, PluginSettings::channelSet() },
                                BM_PLUGIN_DEVICE, { sendCounter, PluginSettings::flusherFolder, PluginSettings::flusherProgram },
                                { ParameterLayouts::Toggle::bypass, 2, true, false })
{}

BrindlemoorSendAudioProcessor::~BrindlemoorSendAudioProcessor()
{
    tearDown();
}

void BrindlemoorSendAudioProcessor::prepareDirection (int largestBlock)
{
    toDevice.prepare (largestBlock, hostToDeviceRatio.load());
}

void BrindlemoorSendAudioProcessor::reset()
{
    toDevice.emptyRings();
    toDevice.primed = false;
}

//==============================================================================
void BrindlemoorSendAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();

    if (! onlyInstance || numSamples == 0)
        return;

    const juce::ScopedNoDenormals noDenormals;
    trimSmoothed.takeRequestedTarget();

    // Opened with the block size the host announced at its last preparation.
    if (! takeHostRateAndDevice (getBlockSize()))
    {
        toDevice.primed = false;
        return;
    }

    if (! carriesEveryChannel (buffer))
        return;

    // The host hears its own audio and nothing is sent; the meters show the untrimmed input.
    if (bypassIsOn())
    {
        measureLevels (buffer.getArrayOfReadPointers(), numSamples);
        toDevice.primed = false;
        return;
    }

    if (numSamples != currentBlockSize)
    {
        bufferSizeChanged (numSamples);
        return;
    }

    // A block larger than the preparation foresaw is left alone rather than overrun.
    if (! toDevice.serves (numSamples))
        return;

    sendToDevice (toDevice, buffer);
}

void BrindlemoorSendAudioProcessor::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputChannelData,
                                                                      int numOutputChannels, int numSamples,
                                                                      const juce::AudioIODeviceCallbackContext&)
{
    if (numSamples > 0)
        toDevice.render (outputChannelData, numOutputChannels, numSamples, hostToDeviceRatio.load());
}

//==============================================================================
juce::AudioProcessorEditor* BrindlemoorSendAudioProcessor::createEditor()
{
    return new BrindlemoorSendAudioProcessorEditor (*this, parameters);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrindlemoorSendAudioProcessor();
}
