#pragma once

#include "BlockSteps.h"
#include "FromDeviceStream.h"
#include "MeasuredLevels.h"
#include "PluginToggle.h"
#include "PluginTrim.h"
#include "ToDeviceStream.h"

// The steps of a block of the four plug-ins that carry audio one way, and what they work on:
// the plug-in's stream, its one trim, the levels of the channels carried and its toggle.
namespace OneWaySteps
{
template <typename Stream>
struct Parts
{
    Stream& stream;
    PluginTrim& trim;
    MeasuredLevels& levels;
    PluginToggle& toggle;
};

template <typename Stream>
constexpr bool sendsToDevice = false;

template <size_t numChannels>
constexpr bool sendsToDevice<ToDeviceStream<numChannels>> = true;

// Send (stereo, with bypass) and Talkback Send (mono, with auto-mute): the host's audio goes,
// trimmed, to the device and passes on to the host unchanged.
template <size_t numChannels>
void carry (const Parts<ToDeviceStream<numChannels>>& parts, juce::AudioBuffer<float>& buffer,
            const BlockSteps::Context& context);

// Receive (stereo, with bypass) and Talkback Receive (mono, with auto-mute): the device's audio,
// trimmed, replaces the host's.
template <size_t numChannels>
void carry (const Parts<FromDeviceStream<numChannels>>& parts, juce::AudioBuffer<float>& buffer,
            const BlockSteps::Context& context);

extern template void carry (const Parts<ToDeviceStream<1>>&, juce::AudioBuffer<float>&, const BlockSteps::Context&);
extern template void carry (const Parts<ToDeviceStream<2>>&, juce::AudioBuffer<float>&, const BlockSteps::Context&);
extern template void carry (const Parts<FromDeviceStream<1>>&, juce::AudioBuffer<float>&, const BlockSteps::Context&);
extern template void carry (const Parts<FromDeviceStream<2>>&, juce::AudioBuffer<float>&, const BlockSteps::Context&);
} // namespace OneWaySteps
