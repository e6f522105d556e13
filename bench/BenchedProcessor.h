#pragma once

// The processor of the plug-in this benchmark program is built for, and what the block
// benchmarks need to know of it: its devices, its directions and when it is primed.

#include "DeviceNaming.h"
#include "PluginSettings.h"

#include <juce_core/juce_core.h>

#if defined(BM_LINK_TO_DEVICE)
#include "link/PluginProcessor.h"
using BenchedProcessor = BrindlemoorLinkAudioProcessor;
inline bool isPrimed (const BenchedProcessor& processor)
{
    return processor.stream.primed;
}
inline const juce::StringArray benchedDevices { BM_PLUGIN_DEVICE };
constexpr bool carriesToDevice = PluginSettings::Link::toDevice;
constexpr bool carriesFromDevice = ! PluginSettings::Link::toDevice;
constexpr int deviceChannels = 2;
#elif defined(BM_PLUGIN_DEVICE)
#include "send/PluginProcessor.h"
using BenchedProcessor = BrindlemoorSendAudioProcessor;
inline bool isPrimed (const BenchedProcessor& processor)
{
    return processor.toDevice.primed;
}
inline const juce::StringArray benchedDevices { BM_PLUGIN_DEVICE };
constexpr bool carriesToDevice = true;
constexpr bool carriesFromDevice = false;
constexpr int deviceChannels = 2;
#else
#include "talkback/PluginProcessor.h"
using BenchedProcessor = BrindlemoorTalkbackAudioProcessor;
inline bool isPrimed (const BenchedProcessor& processor)
{
    return processor.toDevicePrimed && processor.fromDevicePrimed;
}
inline const juce::StringArray benchedDevices { DeviceNaming::fromBmTalkback, DeviceNaming::toBmTalkback };
constexpr bool carriesToDevice = true;
constexpr bool carriesFromDevice = true;
constexpr int deviceChannels = 1;
#endif

constexpr int hostChannels = PluginSettings::channels;
