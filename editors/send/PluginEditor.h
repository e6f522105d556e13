#pragma once

#include "send/PluginProcessor.h"

#include <SingleDirectionEditor.h>

// The window of the stereo send: the single-direction editor over both sent channels, with bypass.
class BrindlemoorSendAudioProcessorEditor : public SingleDirectionEditor
{
public:
    BrindlemoorSendAudioProcessorEditor (BrindlemoorSendAudioProcessor& processor,
                                         juce::AudioProcessorValueTreeState& valueTreeState);
};
