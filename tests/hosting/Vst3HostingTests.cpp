// Every VST3 bundle loaded by JUCE's own VST3 host, as a DAW would load it: what the host
// shows of the plug-in, the layouts it may apply, the state it saves, and audio blocks.

#include "AllocationCounter.h"
#include "HostedVst3.h"
#include "TestNames.h"
#include "Vst3Bundles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// What the host must show for one parameter. The two lists are kept apart because text and value
// are not exact inverses: for the mute switch, 0.49 shows "Automute Off", yet typing that text
// gives 0.0.
struct ParameterRow
{
    const char* name;
    // Number of distinct positions, both ends included: 2 for a switch, 301 for a trim.
    int steps;
    std::vector<std::pair<float, const char*>> texts;  // normalised value -> text the host shows
    std::vector<std::pair<const char*, float>> values; // text a user types -> normalised value
};

struct HostedPlugin
{
    Vst3Bundle bundle;
    std::vector<ParameterRow> parameters; // the processor's, in order; the wrapper's bypass follows
    // Position in the host's parameter list of the trim that the state test moves. It is 1 where
    // the mute switch comes before the trims.
    int trimIndex;
};

// Lets GoogleTest print the bundle's name in failure messages instead of the raw bytes of the row.
// It is found through the type's namespace, so it has to stay beside the struct.
std::ostream& operator<< (std::ostream& os, const HostedPlugin& plugin)
{
    return os << plugin.bundle.name;
}

// The trims share one range, -30.0 to 0.0 in steps of 0.1, which makes 300 intervals and 301
// positions. The middle value is worked out as -30 + 0.59 * 30 = -12.3. Typed text may leave out
// the decimal, as "-30" does.
const ParameterRow trim (const char* name)
{
    return { name, 301, { { 0.0f, "-30.0" }, { 0.59f, "-12.3" }, { 1.0f, "0.0" } }, { { "-12.3", 0.59f }, { "-30", 0.0f } } };
}

// Values below the middle show as off. The text "On" alone is not recognised here and falls back
// to 0.0, whereas the bypass below accepts "On" and rejects "Automute On".
const ParameterRow autoMute { "Auto Mute",
                              2,
                              { { 0.0f, "Automute Off" }, { 0.49f, "Automute Off" }, { 1.0f, "Automute On" } },
                              { { "Automute On", 1.0f }, { "Automute Off", 0.0f }, { "On", 0.0f } } };
// The plug-in's own bypass, separate from the one the wrapper appends. Plug-ins with this row
// therefore show two parameters called "Bypass".
const ParameterRow bypass {
    "Bypass", 2, { { 0.0f, "Off" }, { 1.0f, "On" } }, { { "On", 1.0f }, { "Off", 0.0f }, { "Automute On", 0.0f } }
};

// Built at the first call and shared afterwards. Rows pick their bundle by index, so reordering
// vst3Bundles means reordering these rows too.
const std::vector<HostedPlugin>& hostedPlugins()
{
    static const std::vector<HostedPlugin> plugins {
        { vst3Bundles[0], { autoMute, trim ("Input Gain"), trim ("Output Gain") }, 1 },
        { vst3Bundles[1], { trim ("Input Gain"), bypass }, 0 },
        { vst3Bundles[2], { trim ("Input Gain"), bypass }, 0 },
        { vst3Bundles[3], { trim ("Input Gain"), autoMute }, 0 },
        { vst3Bundles[4], { trim ("Input Gain"), autoMute }, 0 },
    };
    return plugins;
}

// Keeps JUCE's message manager alive around the whole test run. It is created in SetUp and
// released in TearDown, not by static construction and destruction, whose order across source
// files is not fixed.
class JuceHost : public testing::Environment
{
public:
    void SetUp() override { framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { framework.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
};

// GoogleTest takes ownership of the environment, so nothing here may delete it. The variable
// exists to make the registration happen before the tests run.
const auto* const juceHost = testing::AddGlobalTestEnvironment (new JuceHost);

class Vst3Hosting : public testing::TestWithParam<HostedPlugin>
{
protected:
    // Gives the caller a new instance prepared for 48 kHz and 512 samples. A fatal assertion
    // cannot be used in a function that returns a value, so a failed load is only recorded here
    // and each test must check for null before going on.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = HostedVst3::load (format, juce::File (GetParam().bundle.library), 48000.0, 512, error);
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

    // Buffers for one block, allocated up front so that the processing loop needs none of its own.
    // Counting output channels is enough because the accepted layouts have as many inputs as
    // outputs, and JUCE processes in place.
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
            // The previous output is still in the buffer and would otherwise be fed back as the
            // next input.
            block.audio.clear();
            instance.processBlock (block.audio, block.midi);
        }
    }

    juce::VST3PluginFormat format;
};

TEST_P (Vst3Hosting, ShowsItsNameAndParametersWithTheWrappersBypass)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), GetParam().bundle.name);

    const auto& parameters = instance->getParameters();
    const auto& expected = GetParam().parameters;
    // The extra one is the wrapper's bypass. The check is fatal because the loop below indexes by
    // the expected rows.
    ASSERT_EQ (parameters.size(), (int) expected.size() + 1);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        auto* parameter = parameters[(int) i];

        EXPECT_EQ (parameter->getName (1024), expected[i].name);
        EXPECT_EQ (parameter->getNumSteps(), expected[i].steps);
        EXPECT_TRUE (parameter->isDiscrete());
        EXPECT_TRUE (parameter->isAutomatable());

        for (const auto& [value, text] : expected[i].texts)
            EXPECT_EQ (parameter->getText (value, 1024), text) << "at " << value;

        // The tolerance covers float rounding: "-12.3" gives 17.7 / 30 = 0.59, which has no exact
        // binary form. It is far smaller than one trim step of 1/300.
        for (const auto& [text, value] : expected[i].values)
            EXPECT_NEAR (parameter->getValueForText (text), value, 1.0e-6f) << "for " << text;
    }

    auto* wrapperBypass = instance->getBypassParameter();
    ASSERT_NE (wrapperBypass, nullptr);
    // Compared by address, since a plug-in's own bypass can carry the same name and step count.
    EXPECT_EQ (wrapperBypass, parameters.getLast());
    EXPECT_EQ (wrapperBypass->getName (1024), "Bypass");
    EXPECT_EQ (wrapperBypass->getNumSteps(), 2);
}

TEST_P (Vst3Hosting, AcceptsOnlyItsOwnLayout)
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
    // For a mono plug-in these are 2/2, 1/2 and 2/1 refused, then 1/1 accepted. Its own layout
    // comes last to show that the refusals did not stop it from working.
    const Case cases[] { { other, other, false }, { 1, 2, false }, { 2, 1, false }, { own, own, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputs) + " in, " + juce::String (c.outputs) + " out");
        EXPECT_EQ (instance->setBusesLayout (layoutOf (c.inputs, c.outputs)), c.accepted);
        // Checked after every case, so a refused request must also leave the current layout as it
        // was.
        EXPECT_EQ (instance->getMainBusNumInputChannels(), own);
        EXPECT_EQ (instance->getMainBusNumOutputChannels(), own);
    }
}

TEST_P (Vst3Hosting, StateSavedByTheHostRestoresAnotherInstance)
{
    const auto saving = load();
    ASSERT_NE (saving, nullptr);
    auto* savedTrim = saving->getParameters()[GetParam().trimIndex];
    savedTrim->setValueNotifyingHost (0.59f);
    saving->prepareToPlay (48000.0, 512);
    Block block (*saving);
    // VST3 hands parameter changes to the processor along with an audio block. Without this one,
    // the saved component state could still hold the old trim.
    processBlocks (*saving, block, 1);

    juce::MemoryBlock state;
    saving->getStateInformation (state);
    saving->releaseResources();
    ASSERT_GT (state.getSize(), 0u);

    // What the host keeps of the plug-in's component starts with its saved-state block: "VC2!",
    // the length of the XML that follows, the XML on one line, a zero byte; the wrapper's own
    // data (its bypass) follows.
    const auto hostState = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (hostState, nullptr);
    const auto* componentState = hostState->getChildByName ("IComponent");
    ASSERT_NE (componentState, nullptr);
    juce::MemoryBlock pluginState;
    // This is JUCE's own base-64 form with the byte count in front, which a standard decoder would
    // not read.
    ASSERT_TRUE (pluginState.fromBase64Encoding (componentState->getAllSubText()));
    ASSERT_GT (pluginState.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (pluginState.getData()), 4), "VC2!");
    // Bits 32 to 63 are bytes 4 to 7, the length field right after the four-character mark.
    const auto xmlLength = (size_t) pluginState.getBitRange (32, 32);
    // Nine is the 8-byte header plus the closing zero. With 200 bytes of XML, the zero sits at
    // index 208 and the block needs at least 209 bytes, so this check has to precede the reads
    // below.
    ASSERT_LE (xmlLength + 9, pluginState.getSize());
    const auto xml = juce::String::fromUTF8 (static_cast<const char*> (pluginState.getData()) + 8, (int) xmlLength);
    EXPECT_TRUE (xml.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <")) << xml;
    EXPECT_FALSE (xml.containsChar ('\n')) << xml;
    EXPECT_EQ (pluginState[8 + xmlLength], 0);

    const auto restoring = load();
    ASSERT_NE (restoring, nullptr);
    auto* restoredTrim = restoring->getParameters()[GetParam().trimIndex];
    // The first instance is still alive with its trim at -12.3, so this also shows that instances
    // do not share the value and that the later change comes from the restored state.
    ASSERT_EQ (restoredTrim->getText (restoredTrim->getValue(), 1024), "0.0") << "a new instance starts at its default";

    restoring->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restoredTrim->getText (restoredTrim->getValue(), 1024), "-12.3");
}

TEST_P (Vst3Hosting, ProcessesBlocksWithoutAllocating)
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

    // From the first block on; a missing device is tried again only every half second.
    int64_t heapCalls = 0;
    {
        // Counting lasts as long as this scope. The result is copied out so that the assertion
        // runs after the guard has gone.
        AllocationGuard guard;
        processBlocks (*instance, block, 16);
        heapCalls = guard.count();
    }
    EXPECT_EQ (heapCalls, 0) << "heap calls on the audio thread in 16 blocks";

    instance->releaseResources();
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique,
// hence the conversion.
INSTANTIATE_TEST_SUITE_P (Bundles, Vst3Hosting, testing::ValuesIn (hostedPlugins()),
                          [] (const auto& row) { return testNameOf (row.param.bundle.name); });
} // namespace
