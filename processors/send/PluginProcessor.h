#pragma once

#include "ToDeviceProcessor.h"

// The stereo send: the host's audio, trimmed, goes to "To BM" and passes on unchanged.
// While bypass is on nothing is sent and the meters show the untrimmed input.
class BrindlemoorSendAudioProcessor : public ToDeviceProcessor<2>
{
public:
    BrindlemoorSendAudioProcessor();
    ~BrindlemoorSendAudioProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorSendAudioProcessor)
};
