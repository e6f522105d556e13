#pragma once

#include "talkback/PluginProcessor.h"

#include <EditorFrame.h>

// The window of the duplex talkback: LOCAL and REMOTE meters with their peak readouts, the
// input and output trims, the auto-mute toggle, the logo and the wide popup panels.
class BrindlemoorTalkbackAudioProcessorEditor : public EditorFrame
{
public:
    BrindlemoorTalkbackAudioProcessorEditor (BrindlemoorTalkbackAudioProcessor& processor,
                                             juce::AudioProcessorValueTreeState& valueTreeState);
};
