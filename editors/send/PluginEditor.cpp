#include "PluginEditor.h"

#include "ThisPlugin.h"

BrindlemoorSendAudioProcessorEditor::BrindlemoorSendAudioProcessorEditor (BrindlemoorSendAudioProcessor& p,
                                                                          juce::AudioProcessorValueTreeState& vts)
    : EditorFrame ({ p,
                     p.firstLevelDb,
                     p.secondLevelDb,
                     ParameterIds::bypass,
                     *p.bypassParam,
                     nullptr,
                     { { ParameterIds::trim, p.trimSmoothed } } },
                   vts, editorLookOf (thisPlugin.look))
{}
