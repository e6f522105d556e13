#pragma once

#include "DeviceStream.h"
#include "MeasuredLevels.h"
#include "PluginTrim.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The plug-in's own steps of a block, once the engine's first steps found the device open and
// took the host's rate and trims; denormals are flushed meanwhile.
class BlockSteps
{
public:
    struct Context
    {
        juce::AudioPlayHead* playHead;
        double deviceToHostRatio;
    };

    virtual ~BlockSteps() = default;

    virtual void carry (juce::AudioBuffer<float>& buffer, const Context& context) = 0;
};

// What the engine prepares and drives of the directions a plug-in carries: their streams
// (towards the device first, nullptr for a direction not carried), trims (nullptr for none),
// levels and the steps of their blocks.
struct DirectionParts
{
    std::array<DeviceStream*, 2> streams;
    std::array<PluginTrim*, 2> trims;
    MeasuredLevels& levels;
    BlockSteps& steps;
};
