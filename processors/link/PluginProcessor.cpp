#include "PluginProcessor.h"

#include "ParameterLayouts.h"
#include "PluginSettings.h"

namespace
{
InstanceCounter linkCounter;
}

BrindlemoorLinkAudioProcessor::BrindlemoorLinkAudioProcessor()
    : BridgeProcessor ({ PluginSettings::name, PluginSettings::stateIdentifier, PluginSettings::channelSet() },
                       ParameterLayouts::createTrimAndToggleLayout (BM_LINK_TOGGLE_BYPASS ? ParameterLayouts::Toggle::bypass : ParameterLayouts::Toggle::autoMute),
                       { BM_PLUGIN_DEVICE, BM_PLUGIN_DEVICE, 2 },
                       { linkCounter, PluginSettings::flusherFolder, PluginSettings::flusherProgram })
{
}

BrindlemoorLinkAudioProcessor::~BrindlemoorLinkAudioProcessor()
{
    tearDown();
}

void BrindlemoorLinkAudioProcessor::prepareToPlay (double, int)
{
}

void BrindlemoorLinkAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

juce::AudioProcessorEditor* BrindlemoorLinkAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void BrindlemoorLinkAudioProcessor::audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int,
                                                                          const juce::AudioIODeviceCallbackContext&)
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrindlemoorLinkAudioProcessor();
}
