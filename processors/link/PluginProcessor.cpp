#include "PluginProcessor.h"
#include "link/PluginEditor.h"

namespace
{
// Each plug-in compiles its own: the Receive, Talkback Send and Talkback Receive instances
// are counted apart.
// This plug-in's live instances in this library, of which one works.
WorkingInstanceRule workingInstances { thisPlugin.code };

static_assert (thisPlugin.sendsToDevice() != thisPlugin.takesFromDevice(), "a link carries audio one way");
} // namespace

BrindlemoorLinkAudioProcessor::BrindlemoorLinkAudioProcessor() : BridgeAudioProcessor (thisPlugin, workingInstances) {}

juce::AudioProcessorEditor* BrindlemoorLinkAudioProcessor::createEditor()
{
    return new BrindlemoorLinkAudioProcessorEditor (*this, parameters);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrindlemoorLinkAudioProcessor();
}
