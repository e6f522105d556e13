#include "PluginEditor.h"

BrindlemoorSendAudioProcessorEditor::BrindlemoorSendAudioProcessorEditor (BrindlemoorSendAudioProcessor& p,
                                                                          juce::AudioProcessorValueTreeState& vts)
    : EditorFrame ({ p, p.firstLevelDb, p.secondLevelDb, "bypass", *p.bypassParam, nullptr, { { "trim", p.trimSmoothed } } }, vts,
                   EditorLooks::send)
{}
