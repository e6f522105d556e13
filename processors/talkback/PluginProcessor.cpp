#include "PluginProcessor.h"

#include "ParameterLayouts.h"
#include "PluginSettings.h"

BrindlemoorTalkbackAudioProcessor::BrindlemoorTalkbackAudioProcessor()
    : BridgeProcessor ({ PluginSettings::name, PluginSettings::stateIdentifier, PluginSettings::channelSet() },
                       ParameterLayouts::createTalkbackLayout())
{
}

void BrindlemoorTalkbackAudioProcessor::prepareToPlay (double, int)
{
}

void BrindlemoorTalkbackAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

juce::AudioProcessorEditor* BrindlemoorTalkbackAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void BrindlemoorTalkbackAudioProcessor::audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int,
                                                                          const juce::AudioIODeviceCallbackContext&)
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrindlemoorTalkbackAudioProcessor();
}
