#pragma once

#include "HostedProcessorFixture.h"
#include "VariantUnderTest.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

using Signal = std::function<float (int channel, juce::int64 index)>;

// The steady level of each channel in the signals the tests play.
inline float steadyLevelOf (int channel)
{
    return channel == 0 ? 0.5f : -0.25f;
}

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

// A single-direction processor with its device open on the manual clock. The test plays
// both real-time sides itself: the host through processBlock, the device by calling the
// device callback with buffers of its own (the device's own cycles never run, as the
// manual clock is not moved).
class SingleDirectionFixture : public HostedProcessorFixture<ProcessorUnderTest>
{
protected:
    SingleDirectionFixture() : HostedProcessorFixture ({ deviceName }) {}

    // Between the rows of a table: a new processor and fresh streams.
    void startOver()
    {
        HostedProcessorFixture::startOver();
        deviceSamples = 0;
        owedDeviceFrames = 0.0;
        for (auto& channel : deviceOutput)
            channel.clear();
    }

    // The trim takes its parameter at preparation.
    void prepareWithTrim (const TrimCase& row)
    {
        prepare (row.rate, row.block);
        setParameter (ParameterIds::trim, row.trimDb);
        prepare (row.rate, row.block);
        ASSERT_TRUE (processor->deviceConnected) << processor->statusMessage.get();
    }

    // The levels shown for the steady signal through a trim of this gain.
    void expectLevelsOfSteadySignal (float gain) const
    {
        EXPECT_NEAR (processor->firstLevelDb.load(), 20.0 * std::log10 ((double) steadyLevelOf (0) * gain), 0.05);
        if (carriedChannels > 1)
        {
            EXPECT_NEAR (processor->secondLevelDb.load(), 20.0 * std::log10 (-(double) steadyLevelOf (1) * gain), 0.05);
        }
    }

    // The talkback send first opens its device with 1024 samples; a bypassed block of
    // the host's size sets it to that size without sending anything.
    void settleBlockSize (int numSamples)
    {
        juce::AudioBuffer<float> bypassed (carriedChannels, numSamples);
        juce::MidiBuffer midi;
        processor->processBlockBypassed (bypassed, midi);
    }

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

    // One device call of numFrames at 48 kHz: two channels in (deviceSignal), two out,
    // outputs preset to a value no step writes, kept in deviceOutput.
    void deviceCall (int numFrames)
    {
        juce::AudioBuffer<float> inputs (2, numFrames), outputs (2, numFrames);
        for (auto c = 0; c < 2; ++c)
            for (auto i = 0; i < numFrames; ++i)
            {
                inputs.setSample (c, i, deviceSignal (c, deviceSamples + i));
                outputs.setSample (c, i, 7.0f);
            }
        deviceSamples += numFrames;

        processor->audioDeviceIOCallbackWithContext (inputs.getArrayOfReadPointers(), 2, outputs.getArrayOfWritePointers(), 2,
                                                     numFrames, {});
        for (auto c = 0; c < 2; ++c)
            deviceOutput[(size_t) c].insert (deviceOutput[(size_t) c].end(), outputs.getReadPointer (c),
                                             outputs.getReadPointer (c) + numFrames);
    }

    // The device calls that fall due while a host block of numSamples plays, each of the
    // device's buffer size (the host's block size).
    void deviceCallsForHostBlock (int numSamples)
    {
        const auto deviceBlock = processor->currentBlockSize;
        owedDeviceFrames += numSamples * 48000.0 / hostRate;
        while (owedDeviceFrames >= deviceBlock)
        {
            deviceCall (deviceBlock);
            owedDeviceFrames -= deviceBlock;
        }
    }

    juce::AudioBuffer<float> processBlock (int numSamples)
    {
        auto out = processBlockOnly (numSamples);
        deviceCallsForHostBlock (numSamples);
        return out;
    }

    std::vector<juce::AudioBuffer<float>> processBlocks (int count, int numSamples)
    {
        std::vector<juce::AudioBuffer<float>> out;
        for (auto b = 0; b < count; ++b)
            out.push_back (processBlock (numSamples));
        return out;
    }

    void runUntilPrimed (int numSamples)
    {
        for (auto b = 0; b < 400 && ! streamOf (*processor).primed; ++b)
            processBlock (numSamples);
        ASSERT_TRUE (streamOf (*processor).primed);
        processBlocks (4, numSamples);
    }

    Signal hostSignal = [] (int channel, juce::int64) { return steadyLevelOf (channel); };
    Signal deviceSignal = [] (int channel, juce::int64) { return steadyLevelOf (channel); };
    juce::int64 deviceSamples = 0;
    double owedDeviceFrames = 0.0;
    std::array<std::vector<float>, 2> deviceOutput;
};
