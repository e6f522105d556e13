#include "PluginProcessor.h"

#include "ParameterLayouts.h"
#include "PluginSettings.h"

BrindlemoorSendAudioProcessor::BrindlemoorSendAudioProcessor()
    : BridgeProcessor ({ PluginSettings::name, PluginSettings::stateIdentifier, PluginSettings::channelSet() },
                       ParameterLayouts::createTrimAndToggleLayout (ParameterLayouts::Toggle::bypass))
{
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
