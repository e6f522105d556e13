#pragma once

#include "BridgeAudioProcessor.h"
#include "SingleDirection.h"

// The stereo send: the host's audio, trimmed, goes to "To BM" and passes on unchanged.
// While bypass is on nothing is sent and the meters show the untrimmed input.
class BrindlemoorSendAudioProcessor final : public BridgeAudioProcessor<SingleDirection<ToDeviceStream<2>>>
{
public:
    BrindlemoorSendAudioProcessor();

    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorSendAudioProcessor)
};
