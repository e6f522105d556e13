#include "PluginEditor.h"

BrindlemoorSendAudioProcessorEditor::BrindlemoorSendAudioProcessorEditor (BrindlemoorSendAudioProcessor& p,
                                                                          juce::AudioProcessorValueTreeState& vts)
    : SingleDirectionEditor ({ p, p.firstLevelDb, p.secondLevelDb, *p.bypassParam, nullptr, p.trimSmoothed }, vts,
                             SingleDirectionVariants::send)
{}
