#pragma once

#include "CompanionDevices.h"
#include "Noise.h"
#include "ParameterIds.h"
#include "PluginInstance.h"
#include "ShellCommandLog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// A plug-in's processor driven as a host drives it, with its devices installed in a private
// namespace on the manual clock.
template <typename Processor>
class HostedProcessorFixture : public ::testing::Test
{
protected:
    explicit HostedProcessorFixture (juce::StringArray devices) : deviceNames (std::move (devices)) {}

    static void SetUpTestSuite() { CompanionDevices::useManualClockInPrivateNamespace(); }

    void SetUp() override { CompanionDevices::install (deviceNames); }

    void TearDown() override
    {
        processor.reset();
        CompanionDevices::uninstall (deviceNames);
    }

    // Between the rows of a table: a new processor, a new host stream and the devices
    // installed afresh (a device replays its old audio until something overwrites it).
    void startOver()
    {
        TearDown();
        CompanionDevices::install (deviceNames);
        hostSamples = 0;
        playHead = ScriptedPlayHead();
    }

    static std::unique_ptr<Processor> createProcessor() { return createPluginInstance<Processor>(); }

    // As a host prepares: rate and block size first.
    static void prepareLikeAHost (Processor& instance, double rate, int blockSize)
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

    void setParameter (const char* id, float value) { setParameterValue (*processor, id, value); }

    void setTransport (const TransportCase& row)
    {
        setParameter (ParameterIds::autoMute, row.autoMute);
        playHead.hasPosition = row.hasPosition;
        playHead.playing = row.playing;
        playHead.recording = row.recording;
        processor->setPlayHead (row.hasPlayHead ? &playHead : nullptr);
    }

    // Blocks of no samples, processed and bypassed.
    void processEmptyBlocks (int channels)
    {
        juce::AudioBuffer<float> empty (channels, 0);
        juce::MidiBuffer midi;
        processor->processBlock (empty, midi);
        processor->processBlockBypassed (empty, midi);
    }

    // A second instance beside the working one opens no device, says why, and hands the
    // host's audio back untouched.
    void expectSecondInstanceStandsAside (const juce::String& pluginName, int channels)
    {
        auto second = createProcessor();
        EXPECT_FALSE (second->onlyInstance);
        prepareLikeAHost (*second, 48000.0, 512);
        EXPECT_EQ (second->statusMessage.get(),
                   "Only one instance of the " + pluginName
                       + " plugin can be used at a time. It appears that another instance is already in use.");
        EXPECT_FALSE (second->deviceConnected);

        juce::AudioBuffer<float> block (channels, 512);
        for (auto c = 0; c < channels; ++c)
            for (auto i = 0; i < 512; ++i)
                block.setSample (c, i, noise (c, i));
        juce::MidiBuffer midi;
        second->processBlock (block, midi);
        for (auto c = 0; c < channels; ++c)
            for (auto i = 0; i < 512; ++i)
                ASSERT_EQ (block.getSample (c, i), noise (c, i)) << "channel " << c << " at " << i;
    }

    // Destroying an instance, prepared or never prepared, runs these shell commands.
    static void expectDestructionRuns (const std::vector<std::string>& expected)
    {
        for (const auto prepared : { false, true })
        {
            SCOPED_TRACE (prepared);
            auto instance = createProcessor();
            if (prepared)
            {
                prepareLikeAHost (*instance, 48000.0, 512);
                ASSERT_TRUE (instance->deviceConnected);
            }

            ShellCommandLog::clear();
            instance.reset();
            EXPECT_EQ (ShellCommandLog::commands(), expected);
        }
    }

    int deviceBufferSize() const
    {
        auto* device = processor->deviceManager.getCurrentAudioDevice();
        return device != nullptr ? device->getCurrentBufferSizeSamples() : 0;
    }

    const juce::StringArray deviceNames;
    std::unique_ptr<Processor> processor;
    ScriptedPlayHead playHead;
    double hostRate = 48000.0;
    juce::int64 hostSamples = 0;
};
