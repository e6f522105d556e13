#include "PluginEditor.h"

namespace
{
// LOCAL is what goes to the device, REMOTE what comes from it.
EditorFrame::ProcessorView viewOf (BrindlemoorTalkbackAudioProcessor& p)
{
    return { p,
             p.toDeviceLevelDb,
             p.fromDeviceLevelDb,
             "autoMute",
             *p.autoMuteParam,
             &p.autoMuted,
             { { "inTrim", p.inTrimSmoothed }, { "outTrim", p.outTrimSmoothed } } };
}
} // namespace

BrindlemoorTalkbackAudioProcessorEditor::BrindlemoorTalkbackAudioProcessorEditor (BrindlemoorTalkbackAudioProcessor& p,
                                                                                  juce::AudioProcessorValueTreeState& vts)
    : EditorFrame (viewOf (p), vts, EditorLooks::talkback)
{}
