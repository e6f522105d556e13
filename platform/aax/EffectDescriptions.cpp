// The plug-in's description for hosts of the closed format, built from the identity the
// plug-in was compiled with (JucePlugin_* settings) and from one processor made for the purpose.

#include "EntryPoints.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Needs the processor classes above.
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <algorithm>
#include <array>

namespace
{
using bm::aax::Property;
using bm::aax::StemFormat;

// A main-bus layout offered to the processor, with the stem format that names it to the host.
struct CandidateLayout
{
    juce::AudioChannelSet channels;
    StemFormat stem;
};

// Built on the first call and shared afterwards. The order none, mono, stereo also fixes the order
// in which describeEffect() lists components.
const std::array<CandidateLayout, 3>& candidateLayouts()
{
    static const std::array<CandidateLayout, 3> layouts { { { juce::AudioChannelSet::disabled(), StemFormat::none },
                                                            { juce::AudioChannelSet::mono(), StemFormat::mono },
                                                            { juce::AudioChannelSet::stereo(), StemFormat::stereo } } };
    return layouts;
}

// Properties carry signed 32-bit values, so the enum's bits are passed on as a number: stereo,
// 0x00010002, becomes 65538.
std::int32_t value (StemFormat format)
{
    return static_cast<std::int32_t> (format);
}

// Keeps the properties in the order the host reads them, so a new one needs a deliberate place.
// Both plug-in ids are derived from the same layout pair; the last argument selects the AudioSuite
// id instead of the native one.
bm::aax::ComponentDescription describeComponent (const juce::AudioProcessor& processor, const CandidateLayout& input,
                                                 const CandidateLayout& output)
{
    return { { { Property::manufacturerId, JucePlugin_AAXManufacturerCode },
               { Property::productId, JucePlugin_AAXProductId },
               { Property::canBypass, JucePlugin_AAXDisableBypass ? 0 : 1 },
               { Property::inputStemFormat, value (input.stem) },
               { Property::outputStemFormat, value (output.stem) },
               { Property::nativePluginId, processor.getAAXPluginIDForMainBusConfig (input.channels, output.channels, false) },
               { Property::audioSuitePluginId, processor.getAAXPluginIDForMainBusConfig (input.channels, output.channels, true) },
               { Property::multiMonoSupport, JucePlugin_AAXDisableMultiMono ? 0 : 1 },
               { Property::observesTransportState, 1 } } };
}

// Asks about exactly one input and one output bus without changing the processor's current layout.
// JUCE refuses a layout whose bus counts differ from the processor's, so one with a further bus
// gets no component here.
bool supportsMainBuses (const juce::AudioProcessor& processor, const juce::AudioChannelSet& input,
                        const juce::AudioChannelSet& output)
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
        // A parameter without an id of its own is named by its position: the third one becomes
        // "2". Such identifiers shift when parameters are inserted before it.
        const auto identifier = withId != nullptr ? withId->getParameterID() : juce::String (parameter->getParameterIndex());
        parameters.push_back ({ identifier.toStdString(), parameter->getName (1024).toStdString() });
    }

    if (processor.getBypassParameter() == nullptr)
        parameters.push_back ({ "MasterBypassID", "Master Bypass" });

    return parameters;
}

// Lists JUCE's metering categories one by one; a category missing here is counted as an ordinary
// control.
bool isMeter (juce::AudioProcessorParameter::Category category)
{
    using Category = juce::AudioProcessorParameter::Category;
    return category == Category::inputMeter || category == Category::outputMeter
           || category == Category::compressorLimiterGainReductionMeter || category == Category::expanderGateGainReductionMeter
           || category == Category::analysisMeter || category == Category::otherMeter;
}

// Parameters that only show a level are offered to the host as meters.
int countMeters (juce::AudioProcessor& processor)
{
    // This gives a number and filters nothing: describeParameters() still lists the meters among
    // the parameters.
    const auto& parameters = processor.getParameters();
    return (int) std::count_if (parameters.begin(), parameters.end(),
                                [] (auto* parameter) { return isMeter (parameter->getCategory()); });
}

bm::aax::EffectDescription describeEffect (juce::AudioProcessor& processor)
{
    bm::aax::EffectDescription effect;
    effect.identifier = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);

    // Each insertion goes to the front, so the last one, the plug-in's name, leads. With name A,
    // description B and alternates B and C, the list is A, B, B, C and ends as A, B, C. The
    // comparison is case-sensitive, so "Send" and "SEND" both stay.
    auto names = processor.getAlternateDisplayNames();
    names.insert (0, JucePlugin_Desc);
    names.insert (0, JucePlugin_Name);
    names.removeDuplicates (false);

    for (const auto& name : names)
        effect.names.push_back (name.toStdString());

    effect.category = JucePlugin_AAXCategory;
    effect.numMeters = countMeters (processor);
    effect.parameters = describeParameters (processor);

    // Tries all nine input and output pairs, inputs in the outer loop. A processor that accepts
    // just mono to mono and stereo to stereo gets two components, mono at index 0 and stereo at
    // index 1, which are the indices ACFRegisterComponent takes.
    for (const auto& input : candidateLayouts())
        for (const auto& output : candidateLayouts())
            if (supportsMainBuses (processor, input.channels, output.channels))
                effect.components.push_back (describeComponent (processor, input, output));

    return effect;
}
} // namespace

bm::aax::Result GetEffectDescriptions (bm::aax::Collection* collection)
{
    if (collection == nullptr)
        return bm::aax::Result::invalidArgument;

    // JUCE counts nested initialisers, so this works alone as well as under the one held since
    // ACFStartup. Being declared before the processor, it outlives it.
    juce::ScopedJuceInitialiser_GUI framework;

    // Describing creates one processor and destroys it again before returning.
    const auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX);

    // The effect is appended while the fields below are overwritten, so filling the same
    // collection twice would list the effect twice.
    collection->effects.push_back (describeEffect (*processor));
    collection->manufacturerName = JucePlugin_Manufacturer;
    collection->packageNames = { JucePlugin_Desc, JucePlugin_Name };
    collection->packageVersion = JucePlugin_VersionCode;
    return bm::aax::Result::success;
}
