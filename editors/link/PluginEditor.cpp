#include "PluginEditor.h"

namespace
{
#if BM_LINK_TOGGLE_BYPASS
// Receive: two channels on two meters, and a bypass.
EditorFrame::ProcessorView viewOf (BrindlemoorLinkAudioProcessor& p)
{
    return { p,
             p.firstLevelDb,
             p.secondLevelDb,
             ParameterIds::bypass,
             *p.bypassParam,
             nullptr,
             { { ParameterIds::trim, p.trimSmoothed } } };
}

const EditorLook& linkLook = EditorLooks::receive;
#else
// The talkback links carry one channel: it shows on both meters.
EditorFrame::ProcessorView viewOf (BrindlemoorLinkAudioProcessor& p)
{
    return { p,
             p.firstLevelDb,
             p.firstLevelDb,
             ParameterIds::autoMute,
             *p.autoMuteParam,
             &p.autoMuted,
             { { ParameterIds::trim, p.trimSmoothed } } };
}

const EditorLook& linkLook = BM_LINK_TO_DEVICE ? EditorLooks::talkbackSend : EditorLooks::talkbackReceive;
#endif
} // namespace

BrindlemoorLinkAudioProcessorEditor::BrindlemoorLinkAudioProcessorEditor (BrindlemoorLinkAudioProcessor& p,
                                                                          juce::AudioProcessorValueTreeState& vts)
    : EditorFrame (viewOf (p), vts, linkLook)
{}
