// The plug-in's description for hosts of the closed format, built from the identity the
// plug-in was compiled with (JucePlugin_* settings) and from one processor made for the purpose.

#include "EntryPoints.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <array>
#include <utility>

namespace
{
using bm::aax::Property;
using bm::aax::StemFormat;

// The main-bus layouts offered to the processor, each with its stem format.
const std::array<std::pair<juce::AudioChannelSet, StemFormat>, 3>& candidateLayouts()
{
    static const std::array<std::pair<juce::AudioChannelSet, StemFormat>, 3> layouts {
        { { juce::AudioChannelSet::disabled(), StemFormat::none },
          { juce::AudioChannelSet::mono(), StemFormat::mono },
          { juce::AudioChannelSet::stereo(), StemFormat::stereo } }
    };
    return layouts;
}

std::int32_t value (StemFormat format)
{
    return static_cast<std::int32_t> (format);
}

bm::aax::ComponentDescription describeComponent (const juce::AudioProcessor& processor,
                                                 const std::pair<juce::AudioChannelSet, StemFormat>& input,
                                                 const std::pair<juce::AudioChannelSet, StemFormat>& output)
{
    return { { { Property::manufacturerId, JucePlugin_AAXManufacturerCode },
               { Property::productId, JucePlugin_AAXProductId },
               { Property::canBypass, JucePlugin_AAXDisableBypass ? 0 : 1 },
               { Property::inputStemFormat, value (input.second) },
               { Property::outputStemFormat, value (output.second) },
               { Property::nativePluginId, processor.getAAXPluginIDForMainBusConfig (input.first, output.first, false) },
               { Property::audioSuitePluginId, processor.getAAXPluginIDForMainBusConfig (input.first, output.first, true) },
               { Property::multiMonoSupport, JucePlugin_AAXDisableMultiMono ? 0 : 1 },
               { Property::observesTransportState, 1 } } };
}

bool supportsMainBuses (const juce::AudioProcessor& processor, const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return processor.checkBusesLayoutSupported (layout);
}

// The processor's own parameters, then the wrapper's bypass when the processor names none.
std::vector<bm::aax::ParameterDescription> describeParameters (juce::AudioProcessor& processor)
{
    std::vector<bm::aax::ParameterDescription> parameters;

    for (auto* parameter : processor.getParameters())
    {
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter);
        const auto identifier = withId != nullptr ? withId->getParameterID() : juce::String (parameter->getParameterIndex());
        parameters.push_back ({ identifier.toStdString(), parameter->getName (1024).toStdString() });
    }

    if (processor.getBypassParameter() == nullptr)
        parameters.push_back ({ "MasterBypassID", "Master Bypass" });

    return parameters;
}

int countMeters (juce::AudioProcessor& processor)
{
    constexpr auto meterCategoryGroup = 2;
    int meters = 0;

    for (auto* parameter : processor.getParameters())
        if (((unsigned) parameter->getCategory() >> 16) == meterCategoryGroup)
            ++meters;

    return meters;
}

bm::aax::EffectDescription describeEffect (juce::AudioProcessor& processor)
{
    bm::aax::EffectDescription effect;
    effect.identifier = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);

    auto names = processor.getAlternateDisplayNames();
    names.insert (0, JucePlugin_Desc);
    names.insert (0, JucePlugin_Name);
    names.removeDuplicates (false);

    for (const auto& name : names)
        effect.names.push_back (name.toStdString());

    effect.category = JucePlugin_AAXCategory;
    effect.numMeters = countMeters (processor);
    effect.parameters = describeParameters (processor);

    for (const auto& input : candidateLayouts())
        for (const auto& output : candidateLayouts())
            if (supportsMainBuses (processor, input.first, output.first))
                effect.components.push_back (describeComponent (processor, input, output));

    return effect;
}
} // namespace

bm::aax::Result GetEffectDescriptions (bm::aax::Collection* collection)
{
    if (collection == nullptr)
        return bm::aax::Result::invalidArgument;

    juce::ScopedJuceInitialiser_GUI framework;

    // Describing creates one processor and destroys it again before returning.
    const auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX);

    collection->effects.push_back (describeEffect (*processor));
    collection->manufacturerName = JucePlugin_Manufacturer;
    collection->packageNames = { JucePlugin_Desc, JucePlugin_Name };
    collection->packageVersion = JucePlugin_VersionCode;
    return bm::aax::Result::success;
}
