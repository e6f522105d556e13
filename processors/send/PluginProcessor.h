#pragma once

#include "SingleDirectionProcessor.h"
#include "ToDeviceStream.h"

// The stereo send: the host's audio, trimmed, goes to "To BM" and passes on unchanged.
// While bypass is on nothing is sent and the meters show the untrimmed input.
class BrindlemoorSendAudioProcessor : public SingleDirectionProcessor
{
public:
    BrindlemoorSendAudioProcessor();
    ~BrindlemoorSendAudioProcessor() override;

    using SingleDirectionProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    ToDeviceStream<2> toDevice;

private:
    void prepareDirection (int largestBlock) override;
    void clearPrimed() noexcept override { toDevice.primed = false; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorSendAudioProcessor)
};
