#pragma once

#include "BridgeAudioProcessor.h"
#include "SingleDirection.h"
#include "ThisPlugin.h"

#include <type_traits>

// The one direction of the plug-in this is compiled into, by its row of the plug-in table:
// Talkback Send sends to its device, Receive and Talkback Receive take from theirs.
using LinkStream = std::conditional_t<thisPlugin.sendsToDevice(), ToDeviceStream<(size_t) thisPlugin.channels>,
                                      FromDeviceStream<(size_t) thisPlugin.channels>>;

// Receive (stereo, "From BM", bypass), Talkback Send (mono, "To BM Talkback", auto-mute) or
// Talkback Receive (mono, "From BM Talkback", auto-mute).
class BrindlemoorLinkAudioProcessor final : public BridgeAudioProcessor<SingleDirection<LinkStream>>
{
public:
    BrindlemoorLinkAudioProcessor();

    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorLinkAudioProcessor)
};
