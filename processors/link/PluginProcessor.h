#pragma once

#include "BridgeAudioProcessor.h"
#include "FromDeviceDirection.h"
#include "ThisPlugin.h"
#include "ToDeviceDirection.h"

#include <type_traits>

// The one direction of the plug-in this is compiled into, by its row of the plug-in table:
// Talkback Send sends to its device, Receive and Talkback Receive take from theirs.
using LinkDirection = std::conditional_t<thisPlugin.sendsToDevice(), ToDeviceDirection<(size_t) thisPlugin.channels>,
                                         FromDeviceDirection<(size_t) thisPlugin.channels>>;

// Receive (stereo, "From BM", bypass), Talkback Send (mono, "To BM Talkback", auto-mute) or
// Talkback Receive (mono, "From BM Talkback", auto-mute).
class BrindlemoorLinkAudioProcessor final : public BridgeAudioProcessor<LinkDirection>
{
public:
    BrindlemoorLinkAudioProcessor();

    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorLinkAudioProcessor)
};
