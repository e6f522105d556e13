#include "PluginEditor.h"

namespace
{
EditorFrame::ProcessorView viewOf (BrindlemoorLinkAudioProcessor& p)
{
    // Receive: two channels on two meters, and a bypass.
    if (thisPlugin.toggle == ParameterLayouts::Toggle::bypass)
        return { p, p.status(), { 0, 1 }, ParameterIds::bypass, p.trimTargets() };

    // The talkback links carry one channel: it shows on both meters.
    return { p, p.status(), { 0, 0 }, ParameterIds::autoMute, p.trimTargets() };
}
} // namespace

BrindlemoorLinkAudioProcessorEditor::BrindlemoorLinkAudioProcessorEditor (BrindlemoorLinkAudioProcessor& p,
                                                                          juce::AudioProcessorValueTreeState& vts)
    : EditorFrame (viewOf (p), vts, editorLookOf (thisPlugin.look))
{}
