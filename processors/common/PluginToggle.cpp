#include "PluginToggle.h"

#include "ParameterIds.h"

PluginToggle::PluginToggle (juce::AudioProcessorValueTreeState& parameters, ParameterLayouts::Toggle kind)
    : autoMute (kind == ParameterLayouts::Toggle::autoMute)
    , parameter (*parameters.getRawParameterValue (autoMute ? ParameterIds::autoMute : ParameterIds::bypass))
{}

AutoMuteRule::Verdict PluginToggle::judgeAutoMute (juce::AudioPlayHead* playHead) const
{
    if (! autoMute)
        return AutoMuteRule::Verdict::doesNotApply;

    return AutoMuteRule::judge (parameter.load(), playHead);
}

void PluginToggle::silence (juce::AudioBuffer<float>& buffer, std::initializer_list<DeviceStream*> streams) noexcept
{
    buffer.clear();
    autoMuted = true;

    for (auto* stream : streams)
        stream->primed = false;
}
