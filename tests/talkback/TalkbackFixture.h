#pragma once

#include "CompanionDevices.h"
#include "talkback/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// A talkback processor driven as a host drives it, with the companion app playing into
// "From BM Talkback" and recording "To BM Talkback", all on the manual device clock.
class TalkbackFixture : public ::testing::Test
{
protected:
    static inline const juce::StringArray deviceNames { "From BM Talkback", "To BM Talkback" };

    static void SetUpTestSuite() { CompanionDevices::useManualClockInPrivateNamespace(); }

    void SetUp() override { CompanionDevices::install (deviceNames); }

    void TearDown() override
    {
        processor.reset();
        companion.reset();
        CompanionDevices::uninstall (deviceNames);
    }

    // Between the rows of a table: a new processor, companion and host stream, and devices
    // installed afresh (a device replays its old audio until something overwrites it).
    void startOver()
    {
        TearDown();
        CompanionDevices::install (deviceNames);
        hostSamples = 0;
        playHead = ScriptedPlayHead();
    }

    static std::unique_ptr<BrindlemoorTalkbackAudioProcessor> createProcessor()
    {
        return std::unique_ptr<BrindlemoorTalkbackAudioProcessor> (
            dynamic_cast<BrindlemoorTalkbackAudioProcessor*> (createPluginFilter()));
    }

    void startCompanion (std::function<float (juce::int64)> signal, int bufferSize = 512)
    {
        companion = std::make_unique<CompanionClient> ("To BM Talkback", "From BM Talkback", bufferSize, std::move (signal));
        ASSERT_TRUE (companion->openError.isEmpty()) << companion->openError;
    }

    // The host prepares the processor as a host does: rate and block size first.
    void prepare (double rate, int blockSize)
    {
        if (processor == nullptr)
        {
            processor = createProcessor();
            processor->setPlayHead (&playHead);
        }
        hostRate = rate;
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    void setParameter (const char* id, float value)
    {
        auto* parameter = processor->parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // One host block of hostSignal through processBlock, before the device cycles of its time.
    std::vector<float> processBlockOnly (int numSamples)
    {
        juce::AudioBuffer<float> buffer (1, numSamples);
        for (auto i = 0; i < numSamples; ++i)
            buffer.setSample (0, i, hostSignal (hostSamples++));

        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples };
    }

    // One host block, then the device cycles of its time.
    std::vector<float> processBlock (int numSamples)
    {
        auto output = processBlockOnly (numSamples);
        timeline.advanceForHostBlock (numSamples, hostRate);
        return output;
    }

    std::vector<float> processBlocks (int count, int numSamples)
    {
        std::vector<float> output;
        for (auto b = 0; b < count; ++b)
        {
            const auto block = processBlock (numSamples);
            output.insert (output.end(), block.begin(), block.end());
        }
        return output;
    }

    // Blocks until both directions are primed and the host hears what the companion played
    // (the ring first holds what the device gave before the companion's audio arrived).
    void runUntilPrimed (int numSamples)
    {
        for (auto b = 0; b < 400 && ! (processor->fromDevicePrimed && processor->toDevicePrimed); ++b)
            processBlock (numSamples);
        ASSERT_TRUE (processor->fromDevicePrimed && processor->toDevicePrimed);
        processBlocks (8192 / numSamples + 1, numSamples);
    }

    int deviceBufferSize() const
    {
        auto* device = processor->deviceManager.getCurrentAudioDevice();
        return device != nullptr ? device->getCurrentBufferSizeSamples() : 0;
    }

    std::unique_ptr<BrindlemoorTalkbackAudioProcessor> processor;
    std::unique_ptr<CompanionClient> companion;
    ScriptedPlayHead playHead;
    CompanionDevices::Timeline timeline;
    double hostRate = 48000.0;
    std::function<float (juce::int64)> hostSignal = [] (juce::int64) { return 0.0f; };
    juce::int64 hostSamples = 0;
};

// Deterministic noise, different for every index.
inline float noise (juce::int64 index)
{
    auto x = (uint64_t) index * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    return (float) ((double) (x >> 11) / (double) (1ull << 53) * 1.6 - 0.8);
}

// A steadily rising signal, falling back every 90000 samples to stay well inside float
// precision: a dropped, repeated or missing sample shows as a wrong step.
inline float ramp (juce::int64 index)
{
    return 0.001f + (float) (index % 90000) * 1.0e-5f;
}
