#pragma once

#include "link/PluginProcessor.h"

#include <EditorFrame.h>

// The window of Receive, Talkback Send or Talkback Receive, by the settings of the plug-in it
// is compiled into.
class BrindlemoorLinkAudioProcessorEditor : public EditorFrame
{
public:
    BrindlemoorLinkAudioProcessorEditor (BrindlemoorLinkAudioProcessor& processor,
                                         juce::AudioProcessorValueTreeState& valueTreeState);
};
