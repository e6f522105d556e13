#pragma once

#include "link/PluginProcessor.h"

#include <SingleDirectionEditor.h>

// The window of Receive, Talkback Send or Talkback Receive, by the settings of the plug-in it
// is compiled into.
class BrindlemoorLinkAudioProcessorEditor : public SingleDirectionEditor
{
public:
    BrindlemoorLinkAudioProcessorEditor (BrindlemoorLinkAudioProcessor& processor,
                                         juce::AudioProcessorValueTreeState& valueTreeState);
};
