#pragma once

#include "CompanionDevices.h"
#include "Noise.h"
#include "PluginInstance.h"
#include "ShellCommandLog.h"
#include "ThisPlugin.h"
#include "ThisPluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The plug-in this test program is built for, by its row of the plug-in table: one program
// per plug-in, as the link processor is one class compiled three ways.
constexpr bool sendsToDevice = thisPlugin.sendsToDevice();
constexpr bool takesFromDevice = thisPlugin.takesFromDevice();
constexpr int carriedChannels = thisPlugin.channels;
constexpr int deviceChannels = thisPlugin.deviceChannels; // of each device cycle
constexpr bool hasBypass = thisPlugin.toggle == ParameterLayouts::Toggle::bypass;
constexpr bool retriesMissingDevice = thisPlugin.deviceRetry == PluginSettings::DeviceRetry::whileMissing;
constexpr bool opensAtTheInitialSize = thisPlugin.firstOpening == PluginSettings::FirstOpening::initialBlockSize;
constexpr bool leavesIncompatibleBlocksAlone = thisPlugin.incompatibleBlocks == PluginSettings::IncompatibleBlocks::leftAlone;

// The devices as the plug-in opens them: one device on both sides, or the talkback's pair.
inline const juce::String inputDevice { takesFromDevice ? thisPlugin.fromDevice : thisPlugin.toDevice };
inline const juce::String outputDevice { sendsToDevice ? thisPlugin.toDevice : thisPlugin.fromDevice };
inline const juce::StringArray pluginDevices =
    inputDevice == outputDevice ? juce::StringArray { inputDevice } : juce::StringArray { inputDevice, outputDevice };

// The level values its editor shows, and the trims its editor moves.
template <typename Processor>
std::vector<const std::atomic<double>*> levelsOf (Processor& p)
{
    return { &p.directions.levels.db[0], &p.directions.levels.db[1] };
}

template <typename Processor>
std::vector<TrimSmoother*> trimsOf (Processor& p)
{
    std::vector<TrimSmoother*> smoothers;
    for (auto* trim : p.directions.parts().trims)
        if (trim != nullptr)
            smoothers.push_back (&trim->smoothed);
    return smoothers;
}

// The one stream of a plug-in that carries audio one way, whose rings tests reach into.
template <typename Processor>
auto& streamOf (Processor& p)
{
    return p.directions.stream;
}

using Signal = std::function<float (int channel, juce::int64 index)>;

// The steady level of each channel in the signals the tests play.
inline float steadyLevelOf (int channel)
{
    return channel == 0 ? 0.5f : -0.25f;
}

// The host's transport and the auto-mute toggle, and whether a plug-in with auto-mute must
// mute under them.
struct TransportCase
{
    const char* name;
    float autoMute;
    bool hasPlayHead;
    bool hasPosition;
    bool playing;
    bool recording;
    bool muted;
};

inline const TransportCase transportCases[] = {
    { "playing", 1.0f, true, true, true, false, true },
    { "recording", 1.0f, true, true, false, true, true },
    { "playing and recording", 1.0f, true, true, true, true, true },
    { "stopped", 1.0f, true, true, false, false, false },
    { "no position", 1.0f, true, false, true, true, false },
    { "no play head", 1.0f, false, false, false, false, false },
    { "off while playing", 0.0f, true, true, true, false, false },
    { "off while recording", 0.0f, true, true, false, true, false },
};

// A host that prepared for one rate and block size, then runs at others without preparing again.
struct UnpreparedBlockCase
{
    double preparedRate;
    int preparedBlock;
    double hostRate;
    int block;
    bool served; // the processor's scratch has room for such blocks

    juce::String describe() const
    {
        return juce::String (preparedRate) + " " + juce::String (preparedBlock) + " -> " + juce::String (hostRate) + " "
               + juce::String (block);
    }
};

// A trim, and the rate and block size the host runs at.
struct TrimCase
{
    float trimDb;
    double rate;
    int block;

    juce::String describe() const
    {
        return juce::String (trimDb) + " dB, " + juce::String (rate) + " Hz, " + juce::String (block);
    }
};

// The plug-in's processor driven as a host drives it, with its devices installed in a private
// namespace on the manual clock. The host side runs through processBlock. The device side is
// either called by the test itself with buffers of its own (the device's own cycles never run
// while the manual clock stands still), or, once the test asks for it, runs on the manual
// clock with the time of each host block, the companion at the devices' other end if started.
class ProcessorFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { CompanionDevices::useManualClockInPrivateNamespace(); }

    void SetUp() override { CompanionDevices::install (pluginDevices); }

    void TearDown() override
    {
        processor.reset();
        companion.reset();
        CompanionDevices::uninstall (pluginDevices);
    }

    // Between the rows of a table: a new processor, new host and device streams and the
    // devices installed afresh (a device replays its old audio until something overwrites it).
    void startOver()
    {
        TearDown();
        CompanionDevices::install (pluginDevices);
        hostSamples = 0;
        playHead = ScriptedPlayHead();
        deviceSamples = 0;
        owedDeviceFrames = 0.0;
        for (auto& channel : deviceOutput)
            channel.clear();
        deviceOnItsClock = false;
        timeline = {};
    }

    static std::unique_ptr<ThisPluginProcessor> createProcessor() { return createPluginInstance<ThisPluginProcessor>(); }

    // As a host prepares: rate and block size first.
    static void prepareLikeAHost (ThisPluginProcessor& instance, double rate, int blockSize)
    {
        instance.setRateAndBufferSizeDetails (rate, blockSize);
        instance.prepareToPlay (rate, blockSize);
    }

    void prepare (double rate, int blockSize)
    {
        if (processor == nullptr)
        {
            processor = createProcessor();
            processor->setPlayHead (&playHead);
        }
        hostRate = rate;
        prepareLikeAHost (*processor, rate, blockSize);
    }

    // Prepared for one size, then told of the host's new one without a preparation.
    void prepareThenRunUnprepared (const UnpreparedBlockCase& row)
    {
        prepare (row.preparedRate, row.preparedBlock);
        processor->setRateAndBufferSizeDetails (row.hostRate, row.block);
        hostRate = row.hostRate;
    }

    // A trim parameter takes its value at preparation.
    void prepareWithTrim (const char* trimId, const TrimCase& row)
    {
        prepare (row.rate, row.block);
        setParameter (trimId, row.trimDb);
        prepare (row.rate, row.block);
        ASSERT_TRUE (processor->deviceLink.deviceConnected) << processor->deviceLink.statusMessage.get();
    }

    void setParameter (const char* id, float value) { setParameterValue (*processor, id, value); }

    void setToggle (bool on) { setParameter (hasBypass ? ParameterIds::bypass : ParameterIds::autoMute, on ? 1.0f : 0.0f); }

    void setTransport (const TransportCase& row)
    {
        setParameter (ParameterIds::autoMute, row.autoMute);
        playHead.hasPosition = row.hasPosition;
        playHead.playing = row.playing;
        playHead.recording = row.recording;
        processor->setPlayHead (row.hasPlayHead ? &playHead : nullptr);
    }

    // Every direction the plug-in carries may deliver.
    bool everyDirectionPrimed() const
    {
        return (! sendsToDevice || processor->engine.toDevicePrimed())
               && (! takesFromDevice || processor->engine.fromDevicePrimed());
    }

    bool anyDirectionPrimed() const { return processor->engine.toDevicePrimed() || processor->engine.fromDevicePrimed(); }

    std::vector<double> levels() const
    {
        std::vector<double> values;
        for (const auto* level : levelsOf (*processor))
            values.push_back (level->load());
        return values;
    }

    // The level of the first meter: what the plug-in sends, or else what the host hears.
    double firstLevel() const { return levelsOf (*processor)[0]->load(); }

    // The levels shown for the steady signal through a trim of this gain, each channel carried.
    void expectLevelsOfSteadySignal (float gain) const
    {
        const auto shown = levels();
        for (auto c = 0; c < carriedChannels; ++c)
            EXPECT_NEAR (shown[(size_t) c], 20.0 * std::log10 (std::abs ((double) steadyLevelOf (c)) * gain), 0.05) << c;
    }

    int deviceBufferSize() const
    {
        auto* device = processor->deviceLink.deviceManager.getCurrentAudioDevice();
        return device != nullptr ? device->getCurrentBufferSizeSamples() : 0;
    }

    //==============================================================================
    juce::AudioBuffer<float> hostBlock (int numSamples)
    {
        juce::AudioBuffer<float> buffer (carriedChannels, numSamples);
        for (auto c = 0; c < carriedChannels; ++c)
            for (auto i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, hostSignal (c, hostSamples + i));
        hostSamples += numSamples;
        return buffer;
    }

    // Whether a block still holds the host signal from sample firstIndex on.
    bool holdsHostSignal (const juce::AudioBuffer<float>& buffer, juce::int64 firstIndex) const
    {
        for (auto c = 0; c < buffer.getNumChannels(); ++c)
            for (auto i = 0; i < buffer.getNumSamples(); ++i)
                if (buffer.getSample (c, i) != hostSignal (c, firstIndex + i))
                    return false;
        return true;
    }

    static bool isSilent (const juce::AudioBuffer<float>& buffer)
    {
        for (auto c = 0; c < buffer.getNumChannels(); ++c)
            if (buffer.getMagnitude (c, 0, buffer.getNumSamples()) != 0.0f)
                return false;
        return true;
    }

    // One host block through processBlock only; returns what the host gets back.
    juce::AudioBuffer<float> processBlockOnly (int numSamples)
    {
        auto buffer = hostBlock (numSamples);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        return buffer;
    }

    // One host block, then the device's time of it.
    juce::AudioBuffer<float> processBlock (int numSamples)
    {
        auto out = processBlockOnly (numSamples);

        if (deviceOnItsClock)
            timeline.advanceForHostBlock (numSamples, hostRate);
        else
            deviceCallsForHostBlock (numSamples);

        return out;
    }

    // What the host heard of those blocks, first channel, end to end.
    std::vector<float> processBlocks (int count, int numSamples)
    {
        std::vector<float> heard;
        for (auto b = 0; b < count; ++b)
        {
            const auto out = processBlock (numSamples);
            heard.insert (heard.end(), out.getReadPointer (0), out.getReadPointer (0) + numSamples);
        }
        return heard;
    }

    // Blocks until every direction the plug-in carries is primed, then a few more.
    void runUntilPrimed (int numSamples, int blocksAfterwards = 4)
    {
        for (auto b = 0; b < 400 && ! everyDirectionPrimed(); ++b)
            processBlock (numSamples);
        ASSERT_TRUE (everyDirectionPrimed());
        processBlocks (blocksAfterwards, numSamples);
    }

    // Blocks of no samples, processed and bypassed.
    void processEmptyBlocks()
    {
        juce::AudioBuffer<float> empty (carriedChannels, 0);
        juce::MidiBuffer midi;
        processor->processBlock (empty, midi);
        processor->processBlockBypassed (empty, midi);
    }

    //==============================================================================
    // One device cycle of numFrames at 48 kHz, called by the test: deviceSignal in, outputs
    // preset to a value no step writes, kept in deviceOutput.
    void deviceCall (int numFrames)
    {
        juce::AudioBuffer<float> inputs (deviceChannels, numFrames), outputs (deviceChannels, numFrames);
        for (auto c = 0; c < deviceChannels; ++c)
            for (auto i = 0; i < numFrames; ++i)
            {
                inputs.setSample (c, i, deviceSignal (c, deviceSamples + i));
                outputs.setSample (c, i, 7.0f);
            }
        deviceSamples += numFrames;

        processor->engine.audioDeviceIOCallbackWithContext (inputs.getArrayOfReadPointers(), deviceChannels,
                                                            outputs.getArrayOfWritePointers(), deviceChannels, numFrames, {});
        for (auto c = 0; c < deviceChannels; ++c)
            deviceOutput[(size_t) c].insert (deviceOutput[(size_t) c].end(), outputs.getReadPointer (c),
                                             outputs.getReadPointer (c) + numFrames);
    }

    // The device cycles that fall due while a host block of numSamples plays, each of the
    // device's buffer size (the block size the host announced).
    void deviceCallsForHostBlock (int numSamples)
    {
        const auto deviceBlock = processor->deviceLink.currentBlockSize;
        owedDeviceFrames += numSamples * 48000.0 / hostRate;
        while (owedDeviceFrames >= deviceBlock)
        {
            deviceCall (deviceBlock);
            owedDeviceFrames -= deviceBlock;
        }
    }

    // From now on the devices run on the manual clock, for the time of each host block.
    void runDevicesOnTheirClock() { deviceOnItsClock = true; }

    // The companion plays its signal into the device the plug-in takes from and records the
    // one it sends to; the devices run on the manual clock.
    void startCompanion (std::function<float (juce::int64)> signal, int bufferSize = 512)
    {
        companion =
            std::make_unique<CompanionClient> (sendsToDevice ? thisPlugin.toDevice : "",
                                               takesFromDevice ? thisPlugin.fromDevice : "", bufferSize, std::move (signal));
        ASSERT_TRUE (companion->openError.isEmpty()) << companion->openError;
        runDevicesOnTheirClock();
    }

    // Blocks until every direction is primed and the host hears what the companion played
    // (the ring first holds what the device gave before the companion's audio arrived).
    void runUntilTheCompanionIsHeard (int numSamples) { runUntilPrimed (numSamples, 8192 / numSamples + 1); }

    //==============================================================================
    // A second instance beside the working one opens no device, says why, and hands the
    // host's audio back untouched.
    void expectSecondInstanceStandsAside()
    {
        auto second = createProcessor();
        EXPECT_FALSE (second->engine.onlyInstance);
        prepareLikeAHost (*second, 48000.0, 512);
        EXPECT_EQ (second->deviceLink.statusMessage.get(),
                   "Only one instance of the " + juce::String (thisPlugin.name)
                       + " plugin can be used at a time. It appears that another instance is already in use.");
        EXPECT_FALSE (second->deviceLink.deviceConnected);

        juce::AudioBuffer<float> block (carriedChannels, 512);
        for (auto c = 0; c < carriedChannels; ++c)
            for (auto i = 0; i < 512; ++i)
                block.setSample (c, i, noise (c, i));
        juce::MidiBuffer midi;
        second->processBlock (block, midi);
        for (auto c = 0; c < carriedChannels; ++c)
            for (auto i = 0; i < 512; ++i)
                ASSERT_EQ (block.getSample (c, i), noise (c, i)) << "channel " << c << " at " << i;
    }

    // Destroying an instance that opened its device runs these shell commands; one that never
    // opened it (never prepared, or its device missing) runs none.
    static void expectDestructionRuns (const std::vector<std::string>& expected)
    {
        enum class Life
        {
            neverPrepared,
            preparedWithoutItsDevice,
            preparedWithItsDevice
        };

        for (const auto life : { Life::neverPrepared, Life::preparedWithoutItsDevice, Life::preparedWithItsDevice })
        {
            SCOPED_TRACE ((int) life);
            if (life == Life::preparedWithoutItsDevice)
                CompanionDevices::uninstall (pluginDevices);
            else
                CompanionDevices::install (pluginDevices);

            auto instance = createProcessor();
            if (life != Life::neverPrepared)
            {
                prepareLikeAHost (*instance, 48000.0, 512);
                ASSERT_EQ (instance->deviceLink.deviceConnected.load(), life == Life::preparedWithItsDevice);
            }

            ShellCommandLog::clear();
            instance.reset();
            EXPECT_EQ (ShellCommandLog::commands(), life == Life::preparedWithItsDevice ? expected : std::vector<std::string>());
        }
    }

    std::unique_ptr<ThisPluginProcessor> processor;
    ScriptedPlayHead playHead;
    double hostRate = 48000.0;
    juce::int64 hostSamples = 0;
    Signal hostSignal = [] (int channel, juce::int64) { return steadyLevelOf (channel); };

    Signal deviceSignal = [] (int channel, juce::int64) { return steadyLevelOf (channel); };
    juce::int64 deviceSamples = 0;
    double owedDeviceFrames = 0.0;
    std::array<std::vector<float>, 2> deviceOutput;

    std::unique_ptr<CompanionClient> companion;
    CompanionDevices::Timeline timeline;
    bool deviceOnItsClock = false;
};
