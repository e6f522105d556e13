/*
 * Binds the shared frame to the send processor: level 0 left, level 1 right, the toggle on bypass.
 */
#include "PluginEditor.h"

#include "ThisPlugin.h"

BrindlemoorSendAudioProcessorEditor::BrindlemoorSendAudioProcessorEditor (BrindlemoorSendAudioProcessor& p,
                                                                          juce::AudioProcessorValueTreeState& vts)
    : EditorFrame ({ p, p.status(), { 0, 1 }, ParameterIds::bypass, p.trimTargets() }, vts, editorLookOf (thisPlugin.look))
{}
