/*
 * Joins the shared bridge processor to the talkback's settings and creates processors and editors
 * for the host; the processors share one working-instance rule.
 */
#include "PluginProcessor.h"

#include "ThisPlugin.h"
#include "talkback/PluginEditor.h"

namespace
{
// This plug-in's live instances in this library, of which one works.
WorkingInstanceRule workingInstances { thisPlugin.code };

// TalkbackDirections has one-channel streams and touches only buffer channel 0, so other settings
// must not compile.
static_assert (thisPlugin.sendsToDevice() && thisPlugin.takesFromDevice() && thisPlugin.channels == 1,
               "the talkback carries one channel each way");
static_assert (thisPlugin.toggle == ParameterLayouts::Toggle::autoMute, "the talkback's parameters hold auto-mute");
} // namespace

BrindlemoorTalkbackAudioProcessor::BrindlemoorTalkbackAudioProcessor() : BridgeAudioProcessor (thisPlugin, workingInstances) {}

juce::AudioProcessorEditor* BrindlemoorTalkbackAudioProcessor::createEditor()
{
    // The caller owns the editor and must delete it before this processor.
    return new BrindlemoorTalkbackAudioProcessorEditor (*this, parameters);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrindlemoorTalkbackAudioProcessor();
}
