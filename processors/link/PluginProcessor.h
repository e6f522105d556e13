#pragma once

#include "FromDeviceProcessor.h"
#include "ThisPlugin.h"
#include "ToDeviceProcessor.h"

#include <type_traits>

// The one direction of the plug-in this is compiled into, by its row of the plug-in table:
// Talkback Send sends to its device, Receive and Talkback Receive take from theirs.
using LinkDirectionProcessor = std::conditional_t<thisPlugin.sendsToDevice(), ToDeviceProcessor<(size_t) thisPlugin.channels>,
                                                  FromDeviceProcessor<(size_t) thisPlugin.channels>>;

// Receive (stereo, "From BM", bypass), Talkback Send (mono, "To BM Talkback", auto-mute) or
// Talkback Receive (mono, "From BM Talkback", auto-mute).
class BrindlemoorLinkAudioProcessor : public LinkDirectionProcessor
{
public:
    BrindlemoorLinkAudioProcessor();
    ~BrindlemoorLinkAudioProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorLinkAudioProcessor)
};
