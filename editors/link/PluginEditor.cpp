#include "PluginEditor.h"

namespace
{
SingleDirectionEditor::ProcessorState stateOf (BrindlemoorLinkAudioProcessor& p)
{
    // Receive: two channels on two meters, and a bypass.
    if (thisPlugin.toggle == ParameterLayouts::Toggle::bypass)
        return { p, p.firstLevelDb, p.secondLevelDb, *p.bypassParam, nullptr, p.trimSmoothed };

    // The talkback links carry one channel: it shows on both meters.
    return { p, p.firstLevelDb, p.firstLevelDb, *p.autoMuteParam, &p.autoMuted, p.trimSmoothed };
}

// Receive looks like Send; each talkback link has a look of its own.
const SingleDirectionVariant& variantOfThisPlugin()
{
    if (thisPlugin.toggle == ParameterLayouts::Toggle::bypass)
        return SingleDirectionVariants::receive;

    return thisPlugin.sendsToDevice() ? SingleDirectionVariants::talkbackSend : SingleDirectionVariants::talkbackReceive;
}
} // namespace

BrindlemoorLinkAudioProcessorEditor::BrindlemoorLinkAudioProcessorEditor (BrindlemoorLinkAudioProcessor& p,
                                                                          juce::AudioProcessorValueTreeState& vts)
    : SingleDirectionEditor (stateOf (p), vts, variantOfThisPlugin())
{}
