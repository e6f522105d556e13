#include "PluginEditor.h"

#include "ThisPlugin.h"

namespace
{
// LOCAL is what goes to the device, REMOTE what comes from it.
EditorFrame::ProcessorView viewOf (BrindlemoorTalkbackAudioProcessor& p)
{
    return { p, p.status(), { 0, 1 }, ParameterIds::autoMute, p.trimTargets() };
}
} // namespace

BrindlemoorTalkbackAudioProcessorEditor::BrindlemoorTalkbackAudioProcessorEditor (BrindlemoorTalkbackAudioProcessor& p,
                                                                                  juce::AudioProcessorValueTreeState& vts)
    : EditorFrame (viewOf (p), vts, editorLookOf (thisPlugin.look))
{}
