#pragma once

#include "BlockSteps.h"
#include "MeasuredLevels.h"
#include "OneWaySteps.h"
#include "ParameterIds.h"
#include "PluginSettings.h"
#include "PluginToggle.h"
#include "PluginTrim.h"

// The direction of a plug-in that carries audio one way, towards its device or from it, by its
// stream: the stream, the one trim, the levels of the channels carried, and the steps of its
// blocks (OneWaySteps).
template <typename Stream>
class SingleDirection final : public BlockSteps
{
public:
    SingleDirection (juce::AudioProcessorValueTreeState& parameters, PluginToggle& pluginToggle)
        : trim (parameters, ParameterIds::trim)
        , toggle (pluginToggle)
    {}

    // "trim", then the plug-in's toggle.
    static juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout (const PluginSettings& settings)
    {
        return ParameterLayouts::createTrimAndToggleLayout (settings.toggle);
    }

    DirectionParts parts() noexcept
    {
        if constexpr (OneWaySteps::sendsToDevice<Stream>)
            return { { &stream, nullptr }, { &trim, nullptr }, levels, *this };
        else
            return { { nullptr, &stream }, { &trim, nullptr }, levels, *this };
    }

    void carry (juce::AudioBuffer<float>& buffer, const Context& context) override
    {
        OneWaySteps::carry (OneWaySteps::Parts<Stream> { stream, trim, levels, toggle }, buffer, context);
    }

    Stream stream;
    PluginTrim trim;
    MeasuredLevels levels;

private:
    PluginToggle& toggle;
};
