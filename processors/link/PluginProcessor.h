#pragma once

#include "BridgeProcessor.h"

// One direction between the host and a device: Receive, Talkback Send or Talkback
// Receive, by the settings of the plug-in it is compiled into.
class BrindlemoorLinkAudioProcessor : public BridgeProcessor
{
public:
    BrindlemoorLinkAudioProcessor();
    ~BrindlemoorLinkAudioProcessor() override;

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
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorLinkAudioProcessor)
};
