#include "PluginTrim.h"

PluginTrim::PluginTrim (juce::AudioProcessorValueTreeState& parameters, const char* trimParameterId)
    : parameterId (trimParameterId)
    , parameter (*parameters.getRawParameterValue (trimParameterId))
{}

void PluginTrim::prepare (double sampleRate) noexcept
{
    smoothed.reset (sampleRate);
    smoothed.setTargetValue (parameter.load());
}

void PluginTrim::takeTargets() noexcept
{
    smoothed.followParameter (parameter.load (std::memory_order_relaxed));
    smoothed.takeRequestedTarget();
}
