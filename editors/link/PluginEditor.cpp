#include "PluginEditor.h"

namespace
{
#if BM_LINK_TOGGLE_BYPASS
// Receive: two channels on two meters, and a bypass.
EditorFrame::ProcessorView viewOf (BrindlemoorLinkAudioProcessor& p)
{
    return { p, p.firstLevelDb, p.secondLevelDb, "bypass", *p.bypassParam, nullptr, { { "trim", p.trimSmoothed } } };
}

const EditorLook& linkLook = EditorLooks::receive;
#else
// The talkback links carry one channel: it shows on both meters.
EditorFrame::ProcessorView viewOf (BrindlemoorLinkAudioProcessor& p)
{
    return { p, p.firstLevelDb, p.firstLevelDb, "autoMute", *p.autoMuteParam, &p.autoMuted, { { "trim", p.trimSmoothed } } };
}

const EditorLook& linkLook = BM_LINK_TO_DEVICE ? EditorLooks::talkbackSend : EditorLooks::talkbackReceive;
#endif
} // namespace

BrindlemoorLinkAudioProcessorEditor::BrindlemoorLinkAudioProcessorEditor (BrindlemoorLinkAudioProcessor& p,
                                                                          juce::AudioProcessorValueTreeState& vts)
    : EditorFrame (viewOf (p), vts, linkLook)
{}
