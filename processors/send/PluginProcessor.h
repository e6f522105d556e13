#pragma once

#include "BridgeProcessor.h"

// The stereo send: the host's audio, trimmed, goes to "To BM" and passes on unchanged.
class BrindlemoorSendAudioProcessor : public BridgeProcessor
{
public:
    BrindlemoorSendAudioProcessor();
    ~BrindlemoorSendAudioProcessor() override;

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
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorSendAudioProcessor)
};
