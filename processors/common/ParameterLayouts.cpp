#include "ParameterLayouts.h"

#include "ParameterIds.h"
#include "TrimRange.h"

namespace ParameterLayouts
{
namespace
{
using Parameter = juce::AudioProcessorValueTreeState::Parameter;
using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

constexpr const char* inputGainName = "Input Gain";

// Every parameter is discrete and automatable, with an empty unit label.
Attributes commonAttributes()
{
    return Attributes()
        .withLabel ({})
        .withDiscrete (true)
        .withAutomatable (true)
        .withMeta (false)
        .withBoolean (false)
        .withCategory (juce::AudioProcessorParameter::genericParameter);
}

// An on/off parameter whose two states read as offText / onText; any other text means off.
std::unique_ptr<Parameter> makeOnOff (const juce::String& id, const juce::String& name, float defaultValue,
                                      const juce::String& offText, const juce::String& onText)
{
    auto attributes =
        commonAttributes()
            .withStringFromValueFunction ([offText, onText] (float value, int) { return value < 0.5f ? offText : onText; })
            .withValueFromStringFunction ([onText] (const juce::String& text) { return text == onText ? 1.0f : 0.0f; });

    return std::make_unique<Parameter> (juce::ParameterID { id }, name, juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f),
                                        defaultValue, attributes);
}

std::unique_ptr<Parameter> makeAutoMute()
{
    return makeOnOff (ParameterIds::autoMute, "Auto Mute", 1.0f, "Automute Off", "Automute On");
}

std::unique_ptr<Parameter> makeBypass()
{
    return makeOnOff (ParameterIds::bypass, "Bypass", 0.0f, "Off", "On");
}

// A trim in dB over the trim range, shown with one decimal.
std::unique_ptr<Parameter> makeTrim (const juce::String& id, const juce::String& name)
{
    return std::make_unique<Parameter> (
        juce::ParameterID { id }, name,
        juce::NormalisableRange<float> ((float) TrimRange::minimumDb, (float) TrimRange::maximumDb, (float) TrimRange::stepDb),
        0.0f, commonAttributes());
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createTalkbackLayout()
{
    return { makeAutoMute(), makeTrim (ParameterIds::inTrim, inputGainName), makeTrim (ParameterIds::outTrim, "Output Gain") };
}

juce::AudioProcessorValueTreeState::ParameterLayout createTrimAndToggleLayout (Toggle toggle)
{
    // The single trim is named "Input Gain" in every single-direction plug-in, the receiving ones included.
    return { makeTrim (ParameterIds::trim, inputGainName), toggle == Toggle::bypass ? makeBypass() : makeAutoMute() };
}
} // namespace ParameterLayouts
