#pragma once

#include "BridgeRun.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The talkback plug-in alone: the host's block goes in, what the companion sent back comes out.
class TalkbackBridge : public Bridge
{
public:
    explicit TalkbackBridge (juce::AudioProcessor& talkback);
    int outputChannels() const override { return 1; }
    void processBlock (const float* input, juce::AudioBuffer<float>& output) override;

private:
    juce::AudioProcessor& talkback;
    juce::MidiBuffer midi;
};

// Two tracks of one host: the send plug-in on the first carries the tone out, the receive
// plug-in on the second replaces its (silent) audio with what comes back.
class SendReceiveBridge : public Bridge
{
public:
    SendReceiveBridge (juce::AudioProcessor& send, juce::AudioProcessor& receive, int blockSize);
    int outputChannels() const override { return 2; }
    void processBlock (const float* input, juce::AudioBuffer<float>& output) override;

private:
    juce::AudioProcessor& send;
    juce::AudioProcessor& receive;
    juce::AudioBuffer<float> sendTrack;
    juce::MidiBuffer midi;
};
