// What a strict validator and a busy DAW do to every VST3 and LV2 bundle, through JUCE's own
// hosts: each case runs with the companion's devices installed and with none installed. With
// none, every plug-in must hand the host's audio back untouched; with the devices, the
// plug-ins that replace the host's audio may change it, but never into NaN, infinity or
// denormals.

#include "AllocationCounter.h"
#include "DeviceNamespace.h"
#include "EditorClosing.h"
#include "HostedBundles.h"
#include "MessagePump.h"
#include "NoiseBlock.h"
#include "TestDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>

namespace
{
// Second half of each test case: whether bmdev has installed the devices before the test body
// runs.
enum class Devices
{
    installed,
    none
};

// First half of each test case. The bundle is held by value, so a row stays valid when GoogleTest
// copies it into its parameters.
struct TortureRow
{
    HostedBundle bundle;
    bool passesAudioOnWhenConnected; // the send plug-ins hand the host's audio on unchanged
};

// Built on the first call and kept, so later callers share one list whatever order the statics are
// initialised in.
const std::vector<TortureRow>& tortureRows()
{
    static const auto rows = [] {
        std::vector<TortureRow> all;

        for (const auto& bundle : hostedBundles())
        {
            const juce::String name (bundle.name);
            // The flag is true for exactly these two names. A bundle under any other name may
            // change the host's audio while the devices are installed.
            all.push_back ({ bundle, name == "Brindlemoor Send" || name == "Brindlemoor Talkback Send" });
        }

        return all;
    }();
    return rows;
}

// GoogleTest finds this operator when it prints a failing case, so the report shows the bundle
// instead of raw bytes. The overload for Devices does the same for the other half.
std::ostream& operator<< (std::ostream& os, const TortureRow& row)
{
    return os << row.bundle;
}
std::ostream& operator<< (std::ostream& os, Devices devices)
{
    return os << (devices == Devices::installed ? "devices installed" : "no devices");
}

using TortureCase = std::tuple<TortureRow, Devices>;

// SetUp runs once, before the first test, so the private namespace is chosen before a fixture
// installs a device or a bundle is loaded.
class PrivateDevices : public testing::Environment
{
public:
    void SetUp() override { DeviceNamespace::usePrivate ("torture"); }
};

// GoogleTest takes ownership of both environments and sets them up in the order they are added
// here. The pointers exist only so that registration happens during static initialisation.
const auto* const privateDevices = testing::AddGlobalTestEnvironment (new PrivateDevices);
const auto* const lv2Home = testing::AddGlobalTestEnvironment (new PrivateLv2Home);

constexpr double sampleRates[] { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
constexpr int blockSizes[] { 16, 64, 100, 512, 1024, 2048, 4096 };
// Must be no smaller than the largest entry of blockSizes, because noiseFor sizes its buffer with
// it and the tests refill that buffer with up to this many samples.
constexpr int largestBlock = 4096;

// The fixture is made anew for each case. Plug-ins are locals of the test body, so they are
// destroyed before TearDown removes the devices, and the host member goes after both.
class Torture : public testing::TestWithParam<TortureCase>
{
protected:
    const HostedBundle& bundle() const { return std::get<0> (GetParam()).bundle; }
    bool devicesInstalled() const { return std::get<1> (GetParam()) == Devices::installed; }
    // With no devices this is true for every row. With devices it follows the row's flag, so
    // Brindlemoor Send is held to it in both cases and Brindlemoor Talkback only without devices.
    bool mustPassAudioUntouched() const { return ! devicesInstalled() || std::get<0> (GetParam()).passesAudioOnWhenConnected; }

    void SetUp() override
    {
        if (devicesInstalled())
            TestDevices::installAll();
    }

    void TearDown() override
    {
        if (devicesInstalled())
            TestDevices::uninstallAll();
    }

    // Returns null after recording a failure. An ASSERT cannot be used in a function that returns
    // a value, so each caller has to check the pointer itself before using it.
    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = host.load (bundle(), rate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    NoiseBlock noiseFor (const juce::AudioProcessor& instance) const
    {
        // processBlock works in place, so the buffer needs room for whichever side has more
        // channels: 0 in and 2 out gives 2. The floor of 1 keeps the buffer from being empty when
        // both sides have none.
        const auto channels = juce::jmax (1, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        return NoiseBlock (channels, largestBlock, 0x5eed);
    }

    // One block of noise through the plug-in, judged; false once the test has failed.
    bool processNoise (juce::AudioPluginInstance& instance, NoiseBlock& noise, int numSamples, const juce::String& context)
    {
        // The block is refilled first, since the plug-in has written its output over the last one.
        // The judge then compares that output with this filling.
        instance.processBlock (noise.refill (numSamples), noise.midi);
        return judge (noise, context);
    }

    // Both checks are EXPECTs, so one block can report unclean and changed samples together. The
    // context names the block in the message.
    bool judge (const NoiseBlock& noise, const juce::String& context)
    {
        const auto unclean = noise.firstUncleanSample();
        EXPECT_TRUE (unclean.isEmpty()) << context << ": " << unclean;

        if (mustPassAudioUntouched())
        {
            const auto changed = noise.firstChangedSample();
            EXPECT_TRUE (changed.isEmpty()) << context << ": the host's audio changed at " << changed;
        }

        // HasFailure covers the whole test so far, not just this block: an EXPECT that failed
        // earlier also makes this return false and ends the caller's loop.
        return ! HasFailure();
    }

    BundleHost host;
};

TEST_P (Torture, OpensAndClosesColdAndWarmRepeatedly)
{
    for (auto cold = 0; cold < 3; ++cold)
    {
        // A new host on each pass makes the description and the instance start from nothing. The
        // instance is a temporary, destroyed at the end of its statement and so before the host
        // that made it.
        BundleHost freshHost;
        juce::String error;
        const auto description = freshHost.describe (bundle(), error);
        ASSERT_NE (description, nullptr) << error;
        ASSERT_NE (freshHost.formatOf (bundle()).createInstanceFromDescription (*description, 48000.0, 512, error), nullptr)
            << error;
    }

    juce::String error;
    // The warm passes share this one description and the fixture's host, so only the instance is
    // new each time.
    const auto description = host.describe (bundle(), error);
    ASSERT_NE (description, nullptr) << error;

    for (auto warm = 0; warm < 8; ++warm)
    {
        // Owned by the loop body, so each instance is gone before the next one is created.
        auto instance = host.formatOf (bundle()).createInstanceFromDescription (*description, 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->prepareToPlay (48000.0, 512);
        auto noise = noiseFor (*instance);

        for (auto b = 0; b < 4; ++b)
            ASSERT_TRUE (processNoise (*instance, noise, 512, "warm start " + juce::String (warm)));

        instance->releaseResources();
    }
}

TEST_P (Torture, DescribesItselfAsAnEffectOfItsOwnLayout)
{
    juce::String error;
    const auto description = host.describe (bundle(), error);
    ASSERT_NE (description, nullptr) << error;

    EXPECT_EQ (description->name, bundle().name);
    EXPECT_EQ (description->pluginFormatName, bundle().format == BundleFormat::vst3 ? "VST3" : "LV2");
    if (bundle().format == BundleFormat::vst3)
    {
        EXPECT_EQ (description->version, "1.2.2") << "JUCE's LV2 host reads no version";
    }
    EXPECT_FALSE (description->manufacturerName.isEmpty());
    EXPECT_FALSE (description->isInstrument);
    // The bundle's single channel count stands for both sides: an effect here has as many inputs
    // as outputs.
    EXPECT_EQ (description->numInputChannels, bundle().channels);
    EXPECT_EQ (description->numOutputChannels, bundle().channels);

    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    // Audio handed back untouched must come back in the same block, so a reported latency would
    // make a host shift the track for nothing.
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
}

TEST_P (Torture, EveryProgramCanBeChosenWhileAudioRuns)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    auto noise = noiseFor (*instance);

    // Zero is allowed: the loop is then skipped and only the out-of-range call below is tried.
    const auto programs = instance->getNumPrograms();
    EXPECT_LE (programs, 1) << "one program, or none shown";

    for (auto program = 0; program < programs; ++program)
    {
        EXPECT_EQ (instance->getProgramName (program), "") << "the one program has no name";
        instance->setCurrentProgram (program);
        EXPECT_EQ (instance->getCurrentProgram(), program);
        ASSERT_TRUE (processNoise (*instance, noise, 512, "program " + juce::String (program)));
    }

    // Valid indices end at programs - 1, so with one program this asks for index 1.
    instance->setCurrentProgram (programs); // out of range: ignored
    ASSERT_TRUE (processNoise (*instance, noise, 512, "after an unknown program"));
}

TEST_P (Torture, EditorOpensAndClosesWhileAudioRuns)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    // The only state the two threads share besides the plug-in. The audio thread writes blocks and
    // clean, and the test's thread writes stop.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> clean { true };
    std::thread audio ([&] {
        auto noise = noiseFor (*instance);
        while (! stop)
        {
            instance->processBlock (noise.refill (512), noise.midi);
            // Once false, clean stays false, and the short circuit skips further checks. Reading
            // and then writing it is sound because no other thread stores to it.
            clean = clean && noise.firstUncleanSample().isEmpty();
            ++blocks;
            // A block of 512 lasts about 10.7 ms at 48 kHz, so this short pause fits several
            // blocks into each real block's time while leaving the message thread room to run.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // Nothing in this loop may leave the test early. An ASSERT would return while the audio thread
    // is still joinable, and destroying a joinable std::thread terminates the process. Hence the
    // EXPECT and the null check.
    for (auto opening = 0; opening < 3; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);

        if (editor != nullptr)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
            // Painting, timers and window events need a running message loop, so the editor gets a
            // quarter of a second of it before its size is read.
            pumpMessagesFor (250);
            EXPECT_GT (editor->getWidth(), 0);
            EXPECT_GT (editor->getHeight(), 0);
            closeEditor (editor);
        }

        pumpMessagesFor (50);
    }

    // The thread holds references to the instance and the flags, so it has to be joined before any
    // of them goes out of scope. The flags are final only after the join.
    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    EXPECT_TRUE (clean.load()) << "NaN, infinity or denormal out while the editor was open";
}

// A window event that comes as the editor closes: what the host's handlers posted for it is
// delivered before the editor goes, never after, into freed memory.
TEST_P (Torture, EditorClosesRightAfterItsWindowMoved)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    // Declared after the instance, so if an ASSERT returns early the editor is still destroyed
    // first.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpMessagesFor (100);

    // No messages are pumped between this and closing, so whatever the event posted is still
    // pending when the editor starts to close. The pump afterwards gives anything left over a
    // chance to show itself.
    deliverConfigureNotifyToEveryWindow();
    closeEditor (editor);
    pumpMessagesFor (50);
    EXPECT_EQ (juce::ComponentPeer::getNumPeers(), 0) << "every window of the editor went with it";
}

TEST_P (Torture, EveryParameterValueRoundTripsThroughItsText)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);

    for (auto* parameter : instance->getParameters())
    {
        // JUCE's LV2 host makes a bypass of its own from the plug-in's "enabled" port.
        if (bundle().format == BundleFormat::lv2 && parameter == instance->getBypassParameter())
            continue;

        SCOPED_TRACE (parameter->getName (1024).toStdString());
        const auto steps = parameter->getNumSteps();
        // Two steps are the least that work below, where the step is divided by steps - 1.
        ASSERT_GE (steps, 2);
        ASSERT_LE (steps, 100000) << "a discrete parameter of a reasonable number of steps";

        const auto defaultValue = parameter->getDefaultValue();
        EXPECT_GE (defaultValue, 0.0f);
        EXPECT_LE (defaultValue, 1.0f);

        for (auto step = 0; step < steps; ++step)
        {
            // Spreads the steps evenly over 0 to 1, both ends included: five steps give 0, 0.25,
            // 0.5, 0.75 and 1.
            const auto value = (float) step / (float) (steps - 1);
            const auto text = parameter->getText (value, 1024);
            ASSERT_FALSE (text.isEmpty()) << "at " << value;

            const auto valueOfText = parameter->getValueForText (text);
            EXPECT_GE (valueOfText, 0.0f) << text;
            EXPECT_LE (valueOfText, 1.0f) << text;
            // Compares texts, not values, because a text may be rounded. What must hold is that
            // reading a text and printing it again gives the same text, so a value typed as
            // displayed does not drift.
            ASSERT_EQ (parameter->getText (valueOfText, 1024), text) << "at " << value;
        }
    }
}

TEST_P (Torture, RandomParameterValuesSurviveTheSavedStateExactly)
{
    // A fixed seed repeats the same values on every run. The generator lives outside the loop, so
    // the four rounds differ from each other.
    juce::Random random (0xface);

    for (auto round = 0; round < 4; ++round)
    {
        // These outlive the inner scope, which destroys the saving instance before the restoring
        // one is loaded. Only the state block can carry values from one to the other.
        juce::MemoryBlock saved;
        juce::StringArray savedTexts;
        {
            const auto saving = load();
            ASSERT_NE (saving, nullptr);

            for (auto* parameter : saving->getParameters())
                parameter->setValueNotifyingHost (random.nextFloat());

            // The values reach the plug-in's processor with a block, as automation does.
            saving->prepareToPlay (48000.0, 512);
            auto noise = noiseFor (*saving);
            saving->processBlock (noise.refill (512), noise.midi);
            saving->getStateInformation (saved);

            // Read after the block has run and the state is saved, so the texts and the state
            // describe the same moment.
            for (auto* parameter : saving->getParameters())
                savedTexts.add (parameter->getCurrentValueAsText());
        }

        const auto restoring = load();
        ASSERT_NE (restoring, nullptr);
        restoring->setStateInformation (saved.getData(), (int) saved.getSize());

        // An LV2 host hears of the plug-in's parameter values through its output port, as it runs.
        if (bundle().format == BundleFormat::lv2)
        {
            restoring->prepareToPlay (48000.0, 512);
            auto noise = noiseFor (*restoring);
            restoring->processBlock (noise.refill (512), noise.midi);
        }

        juce::StringArray restoredTexts;
        for (auto* parameter : restoring->getParameters())
            restoredTexts.add (parameter->getCurrentValueAsText());
        // The lists are compared position by position, which works because both instances come
        // from the same bundle and list their parameters in the same order.
        EXPECT_EQ (restoredTexts, savedTexts) << "round " << round;

        juce::MemoryBlock savedAgain;
        restoring->getStateInformation (savedAgain);
        // Stricter than the texts: saving what was just restored must give the same bytes, so even
        // a difference too small to show in a text fails.
        EXPECT_TRUE (savedAgain == saved) << "round " << round << ": the state block changed on its way through";
    }
}

TEST_P (Torture, NoiseAtEveryRateAndBlockSizeComesOutClean)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto noise = noiseFor (*instance);

    // One instance goes through all 35 pairs of rate and size, so anything left over from an
    // earlier preparation would show in a later one.
    for (const auto rate : sampleRates)
        for (const auto blockSize : blockSizes)
        {
            instance->prepareToPlay (rate, blockSize);
            // 50 ms of audio, or four blocks at least.
            const auto blocks = juce::jmax (4, (int) std::ceil (0.05 * rate / blockSize));

            // At 48000 Hz, blocks of 16 need 2400 / 16 = 150 rounds. Blocks of 4096 would need
            // only one, so the minimum of four applies.
            for (auto b = 0; b < blocks; ++b)
                ASSERT_TRUE (processNoise (*instance, noise, blockSize,
                                           juce::String (rate) + " Hz, " + juce::String (blockSize) + " samples, block "
                                               + juce::String (b)));

            instance->releaseResources();
        }
}

TEST_P (Torture, AutomationIn32SampleSubBlocksComesOutClean)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    auto noise = noiseFor (*instance);
    juce::Random random (0xa070);
    const auto& parameters = instance->getParameters();

    // Sixteen sub-blocks of 32 samples make one prepared block of 512, so this plays 64 such
    // blocks in 1024 calls. Each call is shorter than the size given to prepareToPlay, which a
    // host is free to do.
    for (auto subBlock = 0; subBlock < 64 * 16; ++subBlock)
    {
        // nextInt gives 0 up to size - 1, so the parameter list must not be empty.
        auto* parameter = parameters[random.nextInt (parameters.size())];
        // setValue changes the parameter without telling its listeners, as when the value comes
        // from the host. The next block is then processed with it.
        parameter->setValue (random.nextFloat());
        ASSERT_TRUE (processNoise (*instance, noise, 32,
                                   "sub-block " + juce::String (subBlock) + " after " + parameter->getName (1024) + " = "
                                       + parameter->getCurrentValueAsText()));
    }
}

TEST_P (Torture, SampleRateChangesWithoutReleaseComeOutClean)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto noise = noiseFor (*instance);
    // Goes both up and down and returns to 44100 and 48000, so state kept from a higher or lower
    // rate is met again. releaseResources is deliberately absent from the loop.
    const double rates[] { 44100.0, 96000.0, 48000.0, 192000.0, 88200.0, 44100.0, 48000.0 };

    for (const auto rate : rates)
    {
        instance->prepareToPlay (rate, 512);

        for (auto b = 0; b < 16; ++b)
            ASSERT_TRUE (processNoise (*instance, noise, 512, juce::String (rate) + " Hz, block " + juce::String (b)));
    }
}

TEST_P (Torture, FuzzedParameterValuesComeOutClean)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    auto noise = noiseFor (*instance);
    juce::Random random (0xf022);
    const auto& parameters = instance->getParameters();
    // The edges of the normalised range, values a hair inside them, a denormal, and noise.
    const float edges[] { 0.0f, 1.0f, 1.0e-40f, 1.0e-7f, std::nextafter (1.0f, 0.0f), 0.5f, -0.0f };

    for (auto round = 0; round < 400; ++round)
    {
        auto* parameter = parameters[random.nextInt (parameters.size())];
        // Even rounds draw an edge and odd rounds a random value, 200 of each, so ordinary values
        // keep coming between the extremes.
        const auto value = round % 2 == 0 ? edges[random.nextInt ((int) std::size (edges))] : random.nextFloat();
        parameter->setValue (value);
        EXPECT_FALSE (parameter->getText (value, 1024).isEmpty());
        // Nine decimals tell the near edges apart in the message: 1.0e-7 prints as 0.000000100,
        // and the float just below 1 as 0.999999940.
        ASSERT_TRUE (processNoise (*instance, noise, 512,
                                   "round " + juce::String (round) + " after " + parameter->getName (1024) + " = "
                                       + juce::String (value, 9)));
    }
}

// VST3 wants state calls on the message thread; a DAW makes them there while its audio
// thread goes on processing.
TEST_P (Torture, StateCallsWhileAudioRunsOnItsOwnThread)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    // Taken before the audio thread starts, so there is a fixed state to go back to while later
    // ones are saved under load.
    juce::MemoryBlock initial;
    instance->getStateInformation (initial);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> clean { true }, untouched { true };
    std::thread audio ([&] {
        auto noise = noiseFor (*instance);
        while (! stop)
        {
            instance->processBlock (noise.refill (512), noise.midi);
            clean = clean && noise.firstUncleanSample().isEmpty();
            // Gathered in every case but judged at the end only where the audio must pass
            // untouched, which keeps the fixture's rules out of the audio thread.
            untouched = untouched && noise.firstChangedSample().isEmpty();
            ++blocks;
        }
    });

    juce::Random random (0x57a7e);
    // 200 calls at least, and as many as it takes for 100 blocks to run alongside.
    for (auto call = 0; call < 200 || blocks < 100; ++call)
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        // Half of the calls put back the state just read and half the initial one. The reference
        // avoids copying the block, and both blocks outlive the call below.
        const auto& restored = random.nextBool() ? state : initial;
        // Now and then a block cut short, as a damaged project hands it over.
        const auto size = (int) restored.getSize() / (random.nextInt (8) == 0 ? 2 : 1);
        // About one call in eight passes half the bytes, rounded down: 301 becomes 150. No result
        // is checked here; the demand is that the audio stays clean throughout.
        instance->setStateInformation (restored.getData(), size);
    }

    // No ASSERT may stand between starting the thread and joining it, for the same reason as in
    // the editor test.
    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    EXPECT_TRUE (clean.load()) << "NaN, infinity or denormal out during state calls";
    if (mustPassAudioUntouched())
    {
        EXPECT_TRUE (untouched.load()) << "the host's audio changed during state calls";
    }
}

TEST_P (Torture, DisabledAndReenabledBusesComeOutClean)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto own = juce::AudioChannelSet::canonicalChannelSet (bundle().channels);
    const auto disabled = juce::AudioChannelSet::disabled();

    struct Case
    {
        juce::AudioChannelSet input, output;
        const char* name;
    };
    // The order matters: the last case turns both buses on again, and the checks after the loop
    // rely on that.
    const Case cases[] { { disabled, own, "input disabled" },
                         { own, disabled, "output disabled" },
                         { own, own, "both enabled again" } };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);

        // A plug-in may refuse a layout. That case is skipped, and the instance is not prepared or
        // played for it.
        if (! instance->setBusesLayout (layout))
            continue;

        instance->prepareToPlay (48000.0, 512);
        // Made after the layout change, because its channel count comes from the instance's
        // current buses.
        auto noise = noiseFor (*instance);

        for (auto b = 0; b < 16; ++b)
        {
            // Does not go through processNoise: with one side disabled there is no full pair of
            // input and output to compare, so these cases are judged on clean samples alone.
            instance->processBlock (noise.refill (512), noise.midi);
            const auto unclean = noise.firstUncleanSample();
            ASSERT_TRUE (unclean.isEmpty()) << c.name << ": " << unclean;
        }

        instance->releaseResources();
    }

    // Proves that the plug-in is back at its own channel count, whichever cases it refused. From
    // here the full judgement applies again, untouched audio included.
    ASSERT_EQ (instance->getMainBusNumInputChannels(), bundle().channels);
    ASSERT_EQ (instance->getMainBusNumOutputChannels(), bundle().channels);
    instance->prepareToPlay (48000.0, 512);
    auto noise = noiseFor (*instance);

    for (auto b = 0; b < 8; ++b)
        ASSERT_TRUE (processNoise (*instance, noise, 512, "own layout again, block " + juce::String (b)));
}

// Automation, a generic editor or a control surface moves "Input Gain" between blocks while
// audio plays in real time: the device carries the new level after one block and the ramp.
TEST_P (Torture, InputGainSetBetweenBlocksReachesTheDevice)
{
    const juce::String name (bundle().name);
    const auto sendsToDevice =
        name == "Brindlemoor Talkback" || name == "Brindlemoor Send" || name == "Brindlemoor Talkback Send";
    // Decided before anything is loaded or recorded, so the skipped cases cost little beyond the
    // fixture's set-up.
    if (! devicesInstalled() || ! sendsToDevice)
        GTEST_SKIP() << "sends nothing to an installed device";

    const auto instance = load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    juce::AudioProcessorParameter* inputGain = nullptr;
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (64) == "Input Gain")
            inputGain = parameter;
    ASSERT_NE (inputGain, nullptr);

    // Brindlemoor Send feeds one device and the two talkback plug-ins the other. Recording the
    // wrong one would not hear this plug-in.
    const auto device = name == "Brindlemoor Send" ? "To BM" : "To BM Talkback";
    const auto wav = juce::File::createTempFile (".wav");
    constexpr double seconds = 2.0, changeAt = 1.0;
    // Records for 2.5 s against about 2 s of playing, which leaves room for the 200 ms wait before
    // the first block.
    const auto recording = TestDevices::startRecording (device, wav, seconds + 0.5);
    std::this_thread::sleep_for (std::chrono::milliseconds (200)); // the recorder is listening

    // A steady half scale, one block of 512 every 512 samples of real time.
    instance->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()),
                                    512);
    juce::MidiBuffer midi;
    // Integer division gives 10666 microseconds instead of 10666.67. Over the 187 blocks that adds
    // up to about 0.1 ms, far too little to matter here.
    const auto blockTime = std::chrono::microseconds (512 * 1000000 / 48000);
    // Each deadline is counted from this start and not from the end of the last block, so the time
    // spent processing does not add up into a slower stream.
    auto due = std::chrono::steady_clock::now();
    for (auto b = 0; b < (int) (seconds * 48000.0 / 512); ++b)
    {
        // 1.0 * 48000 / 512 is 93.75, cut to block 93, so the change falls after 47616 samples.
        // The text is converted because setValue takes the normalised value, not decibels.
        if (b == (int) (changeAt * 48000.0 / 512))
            inputGain->setValue (inputGain->getValueForText ("-12.0"));

        // Filled again for each block because processBlock may have written its own output over
        // the last one. A constant level makes the peak equal to the gain times 0.5.
        for (auto c = 0; c < block.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, 512);
        instance->processBlock (block, midi);
        due += blockTime;
        std::this_thread::sleep_until (due);
    }

    // The recorder must have finished before its file is read, or the end that carries the new
    // level could be missing.
    ASSERT_TRUE (recording->waitForProcessToFinish (10000));
    const auto heard = TestDevices::readRecording (wav);
    wav.deleteFile();
    // More than a second of samples also guarantees that stepping back 4800 from the end stays
    // inside the recording.
    ASSERT_GT (heard.size(), 48000u);

    // The loudest stretch is the steady level before the change; the last 100 ms of the
    // recording after it carry the new one.
    const auto peakOf = [] (auto first, auto last) {
        // Gives the largest magnitude in the range, or 0 for an empty one.
        auto peak = 0.0f;
        for (auto it = first; it != last; ++it)
            peak = std::max (peak, std::abs (*it));
        return peak;
    };
    // Leaves out the last 4800 samples, 100 ms at 48 kHz. The quieter level after the change may
    // still lie in the rest without affecting the peak, which the louder level sets.
    const auto tail = heard.end() - 4800;
    EXPECT_NEAR (peakOf (heard.begin(), tail), 0.5f, 1.0e-3f) << "before the change";

    // Where the host's audio ends, the ring's last level is heard again until overwritten:
    // the new level is the one most recently written.
    auto last = heard.end();
    // Steps back over exact zeros, so that silence at the end of the recording is not measured in
    // place of the new level.
    while (last != heard.begin() && *(last - 1) == 0.0f)
        --last;
    // Keeps the step back of 2400 samples below within the recording.
    ASSERT_GT (last - heard.begin(), 4800);
    // -12 dB is a factor of about 0.251, so the expected peak is about 0.126. Only the final 50 ms
    // of sound are read, which keeps the old level and the ramp out of the measurement.
    EXPECT_NEAR (peakOf (last - 2400, last), 0.5f * juce::Decibels::decibelsToGain (-12.0f), 1.0e-3f) << "after the change";
}

// A host prepares for each new block size and then plays blocks of it: nothing is allocated
// from the first block on, with or without the devices (a missing device is tried again on the
// message thread, never from a block).
TEST_P (Torture, AllocatesNothingFromTheFirstBlockAfterPreparation)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime owns the allocator";

    const auto instance = load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    auto noise = noiseFor (*instance);

    // JUCE's host makes its own table of the plug-in's channels at its first block ever (a DAW's
    // host code is its own): one block before the plug-in is prepared for each size below.
    instance->prepareToPlay (48000.0, 512);
    instance->processBlock (noise.refill (512), noise.midi);

    // Sizes the drivers take, and sizes they do not, in any order.
    const int sizes[] { 512, 16, 4096, 100, 64, 2048, 1024, 512 };
    // Offending combinations are collected instead of asserted on the spot, so one run reports
    // every size and rate that allocates.
    juce::StringArray allocating;

    for (const auto rate : { 48000.0, 44100.0 })
    {
        for (const auto size : sizes)
        {
            instance->prepareToPlay (rate, size);
            // About half a second of the host's time, four blocks at least.
            const auto blocks = juce::jmax (4, (int) (0.45 * rate / size));
            int64_t heapCalls = 0, inFirstBlock = 0;

            for (auto b = 0; b < blocks; ++b)
            {
                // Refilled before the guard exists, so heap use by the noise itself is not charged
                // to the plug-in.
                auto& block = noise.refill (size);
                {
                    // The inner braces end the guard right after the block. The judge below builds
                    // strings, and their allocations must not be counted.
                    AllocationGuard guard;
                    instance->processBlock (block, noise.midi);
                    heapCalls += guard.count();
                }
                // heapCalls is a running total, so its value after block 0 is the first block's
                // share. The report can then tell a one-off set-up from an allocation that
                // repeats.
                if (b == 0)
                    inFirstBlock = heapCalls;
                ASSERT_TRUE (judge (noise, juce::String (size) + " samples, block " + juce::String (b + 1)));
            }

            if (heapCalls != 0)
                allocating.add (juce::String (size) + " samples at " + juce::String (rate) + " Hz: " + juce::String (heapCalls)
                                + " heap calls in " + juce::String (blocks) + " blocks, " + juce::String (inFirstBlock)
                                + " in the first");
        }
    }

    EXPECT_TRUE (allocating.isEmpty()) << allocating.joinIntoString ("\n");
}

// GoogleTest requires unique names made of letters, digits and underscores. The suffix tells apart
// the two cases that share a bundle.
std::string caseName (const testing::TestParamInfo<TortureCase>& info)
{
    return caseNameOf (std::get<0> (info.param).bundle)
           + (std::get<1> (info.param) == Devices::installed ? "_DevicesInstalled" : "_NoDevices");
}

// Combine pairs every row with both values of Devices, so each test runs twice per bundle: ten
// bundles would give twenty cases.
INSTANTIATE_TEST_SUITE_P (Bundles, Torture,
                          testing::Combine (testing::ValuesIn (tortureRows()),
                                            testing::Values (Devices::none, Devices::installed)),
                          caseName);
} // namespace
