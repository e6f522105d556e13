#pragma once

// The plug-in this test executable was built for: its processor, its stream and its settings.

#include "PluginSettings.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

#ifdef BM_LINK_TO_DEVICE
#include "link/PluginProcessor.h"
using ProcessorUnderTest = BrindlemoorLinkAudioProcessor;
inline auto& streamOf (ProcessorUnderTest& processor)
{
    return processor.stream;
}
constexpr bool sendsToDevice = PluginSettings::Link::toDevice;
#else
#include "send/PluginProcessor.h"
using ProcessorUnderTest = BrindlemoorSendAudioProcessor;
inline auto& streamOf (ProcessorUnderTest& processor)
{
    return processor.toDevice;
}
constexpr bool sendsToDevice = true;
#endif

constexpr int carriedChannels = PluginSettings::channels;
inline const juce::String deviceName { BM_PLUGIN_DEVICE };

// What each plug-in is, told apart by its device.
struct PluginFacts
{
    const char* device;
    const char* name;
    const char* flusher; // empty: none
    bool hasBypass;      // else auto-mute
    bool opensDeviceFromBlocks;
};

inline const PluginFacts& factsOfThisPlugin()
{
    static const PluginFacts table[] = {
        { "To BM", "Brindlemoor Send", "BMsFlush", true, true },
        { "From BM", "Brindlemoor Receive", "", true, true },
        { "To BM Talkback", "Brindlemoor Talkback Send", "BMtbFlush", false, false },
        { "From BM Talkback", "Brindlemoor Talkback Receive", "", false, false },
    };

    for (const auto& facts : table)
        if (deviceName == facts.device)
            return facts;

    std::abort();
}
