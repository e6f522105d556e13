#pragma once

#include "BridgeAudioProcessor.h"
#include "TalkbackDirections.h"

// The duplex talkback: the host's input goes, trimmed, to "To BM Talkback"; the audio of
// "From BM Talkback", trimmed, replaces the host's block. While auto-mute is on and the
// transport plays or records it sends and plays nothing.
class BrindlemoorTalkbackAudioProcessor final : public BridgeAudioProcessor<TalkbackDirections>
{
public:
    BrindlemoorTalkbackAudioProcessor();

    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorTalkbackAudioProcessor)
};
