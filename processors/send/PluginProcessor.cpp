#include "PluginProcessor.h"
#include "send/PluginEditor.h"

#include "ThisPlugin.h"

namespace
{
// This plug-in's live instances in this library, of which one works.
WorkingInstanceRule workingInstances { thisPlugin.code };

static_assert (thisPlugin.sendsToDevice() && ! thisPlugin.takesFromDevice() && thisPlugin.channels == 2,
               "the send carries two channels to its device");
} // namespace

BrindlemoorSendAudioProcessor::BrindlemoorSendAudioProcessor() : BridgeAudioProcessor (thisPlugin, workingInstances) {}

juce::AudioProcessorEditor* BrindlemoorSendAudioProcessor::createEditor()
{
    return new BrindlemoorSendAudioProcessorEditor (*this, parameters);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrindlemoorSendAudioProcessor();
}
