#pragma once

#include "HostedProcessorFixture.h"
#include "talkback/PluginProcessor.h"

#include <functional>
#include <memory>
#include <vector>

// A talkback processor driven as a host drives it, with the companion app playing into
// "From BM Talkback" and recording "To BM Talkback", all on the manual device clock.
class TalkbackFixture : public HostedProcessorFixture<BrindlemoorTalkbackAudioProcessor>
{
protected:
    TalkbackFixture() : HostedProcessorFixture ({ "From BM Talkback", "To BM Talkback" }) {}

    void TearDown() override
    {
        processor.reset();
        companion.reset();
        HostedProcessorFixture::TearDown();
    }

    void startCompanion (std::function<float (juce::int64)> signal, int bufferSize = 512)
    {
        companion = std::make_unique<CompanionClient> ("To BM Talkback", "From BM Talkback", bufferSize, std::move (signal));
        ASSERT_TRUE (companion->openError.isEmpty()) << companion->openError;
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

    std::unique_ptr<CompanionClient> companion;
    CompanionDevices::Timeline timeline;
    std::function<float (juce::int64)> hostSignal = [] (juce::int64) { return 0.0f; };
};

// A steadily rising signal, falling back every 90000 samples to stay well inside float
// precision: a dropped, repeated or missing sample shows as a wrong step.
inline float ramp (juce::int64 index)
{
    return 0.001f + (float) (index % 90000) * 1.0e-5f;
}
