#pragma once

#include "send/PluginProcessor.h"

#include <EditorFrame.h>

// The window of the stereo send: the narrow strip over both sent channels, with bypass.
class BrindlemoorSendAudioProcessorEditor : public EditorFrame
{
public:
    BrindlemoorSendAudioProcessorEditor (BrindlemoorSendAudioProcessor& processor,
                                         juce::AudioProcessorValueTreeState& valueTreeState);
};
