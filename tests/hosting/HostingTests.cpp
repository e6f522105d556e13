// Every VST3 and LV2 bundle loaded by JUCE's own hosts, as a DAW would load it: what the host
// shows of the plug-in, the layouts it may apply, the state it saves, and audio blocks.

#include "AllocationCounter.h"
#include "HostedBundles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct ParameterRow
{
    const char* name;
    int steps;
    std::vector<std::pair<float, const char*>> texts;  // normalised value -> text the host shows
    std::vector<std::pair<const char*, float>> values; // text a user types -> normalised value
};

struct HostedPlugin
{
    HostedBundle bundle;
    std::vector<ParameterRow> parameters; // the processor's, in order
};

std::ostream& operator<< (std::ostream& os, const HostedPlugin& plugin)
{
    return os << plugin.bundle;
}

const ParameterRow trim (const char* name)
{
    return { name, 301, { { 0.0f, "-30.0" }, { 0.59f, "-12.3" }, { 1.0f, "0.0" } }, { { "-12.3", 0.59f }, { "-30", 0.0f } } };
}

const ParameterRow autoMute { "Auto Mute",
                              2,
                              { { 0.0f, "Automute Off" }, { 0.49f, "Automute Off" }, { 1.0f, "Automute On" } },
                              { { "Automute On", 1.0f }, { "Automute Off", 0.0f }, { "On", 0.0f } } };
const ParameterRow bypass {
    "Bypass", 2, { { 0.0f, "Off" }, { 1.0f, "On" } }, { { "On", 1.0f }, { "Off", 0.0f }, { "Automute On", 0.0f } }
};

const std::vector<HostedPlugin>& hostedPlugins()
{
    // Per plug-in, in the order of hostedBundles().
    static const std::vector<std::vector<ParameterRow>> parameters {
        { autoMute, trim ("Input Gain"), trim ("Output Gain") }, // Talkback
        { trim ("Input Gain"), bypass },                         // Receive
        { trim ("Input Gain"), bypass },                         // Send
        { trim ("Input Gain"), autoMute },                       // Talkback Receive
        { trim ("Input Gain"), autoMute },                       // Talkback Send
    };
    static const auto plugins = [] {
        std::vector<HostedPlugin> all;
        const auto& bundles = hostedBundles();

        for (size_t i = 0; i < bundles.size(); ++i)
            all.push_back ({ bundles[i], parameters[i % parameters.size()] });

        return all;
    }();
    return plugins;
}

const auto* const juceHost = testing::AddGlobalTestEnvironment (new JuceHost);
const auto* const lv2Home = testing::AddGlobalTestEnvironment (new PrivateLv2Home);

class Hosting : public testing::TestWithParam<HostedPlugin>
{
protected:
    bool isVst3() const { return GetParam().bundle.format == BundleFormat::vst3; }

    // The plug-in's own parameters as the host lists them, the host's bypass left out (the VST3
    // wrapper's; LV2's "enabled" port). A VST3 host keeps the processor's order; JUCE's LV2
    // host orders them by their URIs.
    static std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
    {
        std::vector<juce::AudioProcessorParameter*> own;

        for (auto* parameter : instance.getParameters())
            if (parameter != instance.getBypassParameter())
                own.push_back (parameter);

        return own;
    }

    static juce::AudioProcessorParameter* ownParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : ownParameters (instance))
            if (parameter->getName (1024) == name)
                return parameter;

        return nullptr;
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = host.load (GetParam().bundle, 48000.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    static juce::AudioProcessor::BusesLayout layoutOf (int inputChannels, int outputChannels)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputChannels));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputChannels));
        return layout;
    }

    struct Block
    {
        explicit Block (const juce::AudioProcessor& instance) : audio (instance.getTotalNumOutputChannels(), 512) {}

        juce::AudioBuffer<float> audio;
        juce::MidiBuffer midi;
    };

    static void processBlocks (juce::AudioPluginInstance& instance, Block& block, int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            block.audio.clear();
            instance.processBlock (block.audio, block.midi);
        }
    }

    // The VST3 host's state: the plug-in's own block inside the component's.
    static void expectVst3StateLayout (const juce::MemoryBlock& state);

    BundleHost host;
};

TEST_P (Hosting, ShowsItsNameAndParameters)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), GetParam().bundle.name);

    const auto& expected = GetParam().parameters;
    const auto own = ownParameters (*instance);
    ASSERT_EQ (own.size(), expected.size());
    EXPECT_EQ (instance->getParameters().size(), (int) expected.size() + 1) << "the host's bypass beside them";

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        auto* parameter = ownParameter (*instance, expected[i].name);
        ASSERT_NE (parameter, nullptr);

        if (isVst3())
        {
            EXPECT_EQ (parameter, own[i]) << "in the processor's order";
        }

        EXPECT_EQ (parameter->getNumSteps(), expected[i].steps);
        EXPECT_TRUE (parameter->isDiscrete());
        EXPECT_TRUE (parameter->isAutomatable());

        for (const auto& [value, text] : expected[i].texts)
            EXPECT_EQ (parameter->getText (value, 1024), text) << "at " << value;

        // A VST3 host asks the plug-in what a typed text means; an LV2 host knows only the labels
        // of the values, and finds a label's value itself.
        if (isVst3())
        {
            for (const auto& [text, value] : expected[i].values)
                EXPECT_NEAR (parameter->getValueForText (text), value, 1.0e-6f) << "for " << text;
        }
        else
        {
            for (const auto& [value, text] : expected[i].texts)
                EXPECT_EQ (parameter->getText (parameter->getValueForText (text), 1024), text) << "for " << text;
        }
    }

    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);
    EXPECT_EQ (hostBypass, isVst3() ? instance->getParameters().getLast() : instance->getParameters().getFirst());
    EXPECT_EQ (hostBypass->getName (1024), "Bypass");
    EXPECT_EQ (hostBypass->getNumSteps(), 2);
}

TEST_P (Hosting, AcceptsOnlyItsOwnLayout)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);

    const auto own = GetParam().bundle.channels;
    const auto other = own == 1 ? 2 : 1;

    struct Case
    {
        int inputs, outputs;
        bool accepted;
    };
    const Case cases[] { { other, other, false }, { 1, 2, false }, { 2, 1, false }, { own, own, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputs) + " in, " + juce::String (c.outputs) + " out");
        EXPECT_EQ (instance->setBusesLayout (layoutOf (c.inputs, c.outputs)), c.accepted);
        EXPECT_EQ (instance->getMainBusNumInputChannels(), own);
        EXPECT_EQ (instance->getMainBusNumOutputChannels(), own);
    }
}

TEST_P (Hosting, StateSavedByTheHostRestoresAnotherInstance)
{
    const auto saving = load();
    ASSERT_NE (saving, nullptr);
    auto* savedTrim = ownParameter (*saving, "Input Gain");
    ASSERT_NE (savedTrim, nullptr);
    savedTrim->setValueNotifyingHost (0.59f);
    saving->prepareToPlay (48000.0, 512);
    Block block (*saving);
    processBlocks (*saving, block, 1);

    juce::MemoryBlock state;
    saving->getStateInformation (state);
    saving->releaseResources();
    ASSERT_GT (state.getSize(), 0u);

    if (isVst3())
        expectVst3StateLayout (state);

    const auto restoring = load();
    ASSERT_NE (restoring, nullptr);
    auto* restoredTrim = ownParameter (*restoring, "Input Gain");
    ASSERT_NE (restoredTrim, nullptr);
    ASSERT_EQ (restoredTrim->getText (restoredTrim->getValue(), 1024), "0.0") << "a new instance starts at its default";

    restoring->setStateInformation (state.getData(), (int) state.getSize());

    // An LV2 host hears of the plug-in's parameter values through its output port, as it runs.
    if (! isVst3())
    {
        restoring->prepareToPlay (48000.0, 512);
        Block restoredBlock (*restoring);
        processBlocks (*restoring, restoredBlock, 1);
    }

    EXPECT_EQ (restoredTrim->getText (restoredTrim->getValue(), 1024), "-12.3");
}

void Hosting::expectVst3StateLayout (const juce::MemoryBlock& state)
{
    // What the host keeps of the plug-in's component starts with its saved-state block: "VC2!",
    // the length of the XML that follows, the XML on one line, a zero byte; the wrapper's own
    // data (its bypass) follows.
    const auto hostState = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (hostState, nullptr);
    const auto* componentState = hostState->getChildByName ("IComponent");
    ASSERT_NE (componentState, nullptr);
    juce::MemoryBlock pluginState;
    ASSERT_TRUE (pluginState.fromBase64Encoding (componentState->getAllSubText()));
    ASSERT_GT (pluginState.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (pluginState.getData()), 4), "VC2!");
    const auto xmlLength = (size_t) pluginState.getBitRange (32, 32);
    ASSERT_LE (xmlLength + 9, pluginState.getSize());
    const auto xml = juce::String::fromUTF8 (static_cast<const char*> (pluginState.getData()) + 8, (int) xmlLength);
    EXPECT_TRUE (xml.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <")) << xml;
    EXPECT_FALSE (xml.containsChar ('\n')) << xml;
    EXPECT_EQ (pluginState[8 + xmlLength], 0);
}

TEST_P (Hosting, ProcessesBlocksWithoutAllocating)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime owns the allocator";

    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    Block block (*instance);

    // JUCE's host makes its own table of the plug-in's channels at its first block ever (a DAW's
    // host code is its own): one block before the plug-in is prepared again.
    instance->prepareToPlay (48000.0, 512);
    processBlocks (*instance, block, 1);
    instance->prepareToPlay (44100.0, 512);

    // From the first block on; a missing device is tried again off the audio thread.
    int64_t heapCalls = 0;
    {
        AllocationGuard guard;
        processBlocks (*instance, block, 16);
        heapCalls = guard.count();
    }
    EXPECT_EQ (heapCalls, 0) << "heap calls on the audio thread in 16 blocks";

    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Bundles, Hosting, testing::ValuesIn (hostedPlugins()),
                          [] (const auto& row) { return caseNameOf (row.param.bundle); });
} // namespace
