#include "PluginEditor.h"

namespace
{
#if BM_LINK_TOGGLE_BYPASS
// Receive: two channels on two meters, and a bypass.
SingleDirectionEditor::ProcessorState stateOf (BrindlemoorLinkAudioProcessor& p)
{
    return { p, p.firstLevelDb, p.secondLevelDb, *p.bypassParam, nullptr, p.trimSmoothed };
}

const SingleDirectionVariant& linkVariant = SingleDirectionVariants::receive;
#else
// The talkback links carry one channel: it shows on both meters.
SingleDirectionEditor::ProcessorState stateOf (BrindlemoorLinkAudioProcessor& p)
{
    return { p, p.firstLevelDb, p.firstLevelDb, *p.autoMuteParam, &p.autoMuted, p.trimSmoothed };
}

const SingleDirectionVariant& linkVariant =
    BM_LINK_TO_DEVICE ? SingleDirectionVariants::talkbackSend : SingleDirectionVariants::talkbackReceive;
#endif
} // namespace

BrindlemoorLinkAudioProcessorEditor::BrindlemoorLinkAudioProcessorEditor (BrindlemoorLinkAudioProcessor& p,
                                                                          juce::AudioProcessorValueTreeState& vts)
    : SingleDirectionEditor (stateOf (p), vts, linkVariant)
{}
