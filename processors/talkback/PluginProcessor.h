#pragma once

#include "BridgeProcessor.h"

// The duplex talkback: the host's input goes to "To BM Talkback", the audio of
// "From BM Talkback" replaces the host's block.
class BrindlemoorTalkbackAudioProcessor : public BridgeProcessor
{
public:
    BrindlemoorTalkbackAudioProcessor();

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorTalkbackAudioProcessor)
};
