#include "PluginProcessor.h"

#include "ParameterLayouts.h"
#include "PluginSettings.h"

namespace
{
InstanceCounter sendCounter;
}

BrindlemoorSendAudioProcessor::BrindlemoorSendAudioProcessor()
    : BridgeProcessor ({ PluginSettings::name, PluginSettings::stateIdentifier, PluginSettings::channelSet() },
                       ParameterLayouts::createTrimAndToggleLayout (ParameterLayouts::Toggle::bypass),
                       { BM_PLUGIN_DEVICE, BM_PLUGIN_DEVICE, 2 },
                       { sendCounter, PluginSettings::flusherFolder, PluginSettings::flusherProgram })
{
}

BrindlemoorSendAudioProcessor::~BrindlemoorSendAudioProcessor()
{
    tearDown();
}

void BrindlemoorSendAudioProcessor::prepareToPlay (double, int)
{
}

void BrindlemoorSendAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

juce::AudioProcessorEditor* BrindlemoorSendAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void BrindlemoorSendAudioProcessor::audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int,
                                                                          const juce::AudioIODeviceCallbackContext&)
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrindlemoorSendAudioProcessor();
}
