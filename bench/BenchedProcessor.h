#pragma once

// The processor of the plug-in this benchmark program is built for, and what the block
// benchmarks need to know of it: its devices, its directions and when it is primed.

#include "ThisPlugin.h"
#include "ThisPluginProcessor.h"

#include <juce_core/juce_core.h>

using BenchedProcessor = ThisPluginProcessor;

constexpr bool carriesToDevice = thisPlugin.sendsToDevice();
constexpr bool carriesFromDevice = thisPlugin.takesFromDevice();
constexpr int hostChannels = thisPlugin.channels;
constexpr int deviceChannels = thisPlugin.deviceChannels;

inline const juce::StringArray benchedDevices = [] {
    juce::StringArray devices;
    for (const auto* name : { thisPlugin.fromDevice, thisPlugin.toDevice })
        if (*name != '\0')
            devices.add (name);
    return devices;
}();

// Every direction it carries delivers.
inline bool isPrimed (const BenchedProcessor& processor)
{
    return (! carriesToDevice || processor.engine.toDevicePrimed())
           && (! carriesFromDevice || processor.engine.fromDevicePrimed());
}
