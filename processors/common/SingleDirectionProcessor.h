#pragma once

#include "AutoMuteRule.h"
#include "BallisticFollower.h"
#include "BridgeProcessor.h"
#include "ParameterLayouts.h"
#include "TrimSmoother.h"

#include <atomic>

// What the four plug-ins that carry audio one way share: one trim, one toggle ("bypass" or
// "autoMute"), the levels of the channels carried, the preparation and the device's
// re-configuration. Each direction brings its own stream (ToDeviceStream, FromDeviceStream).
class SingleDirectionProcessor : public BridgeProcessor
{
public:
    struct Behaviour
    {
        ParameterLayouts::Toggle toggle;
        int deviceChannels;          // channels carried, and of the scratch blocks
        bool opensDeviceFromBlocks;  // a closed device is tried again at every block
        bool firstOpenAtInitialSize; // preparation opens with the initial block size, not the host's
    };

    SingleDirectionProcessor (Identity identityToUse, const juce::String& deviceName, Lifecycle lifecycleToUse,
                              Behaviour behaviourToUse);

    using BridgeProcessor::processBlockBypassed;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    // Opens the device (the callback is not added yet); the device layer's text, empty on success.
    juce::String connectToDevice (double sampleRate, int hostBlockSize);

    // Re-applies a host block size to the device; the direction primes again.
    void bufferSizeChanged (int newBlockSize);

    const Behaviour behaviour;
    const int deviceChannels;

    std::atomic<float>* const trimParam;
    std::atomic<float>* const bypassParam;   // plug-ins with a bypass toggle, else nullptr
    std::atomic<float>* const autoMuteParam; // plug-ins with an auto-mute toggle, else nullptr

    TrimSmoother trimSmoothed;

    std::atomic<bool> autoMuted { false };
    std::atomic<double> firstLevelDb;
    std::atomic<double> secondLevelDb; // stereo plug-ins only

protected:
    // Scratch and rings of the direction, for host blocks up to largestBlock; the device side rests.
    virtual void prepareDirection (int largestBlock) = 0;
    virtual void clearPrimed() noexcept = 0;

    // First steps of every block: the host's rate, and the device, opened again when this
    // plug-in does that from its blocks. False when the block must pass untouched.
    bool takeHostRateAndDevice (int openingBlockSize);

    bool bypassIsOn() const noexcept;
    AutoMuteRule::Verdict judgeAutoMute();

    // Every channel carried, in order: first, then second.
    void measureLevels (const float* const* channels, int numSamples) noexcept;

    // A block without every channel carried is left alone.
    bool carriesEveryChannel (const juce::AudioBuffer<float>& buffer) const noexcept
    {
        return buffer.getNumChannels() >= deviceChannels;
    }

    // The to-device steps of a block: fresh resamplers for a stream that is not primed, the
    // trimmed copy into the rings, the levels of what was sent.
    template <typename Stream>
    void sendToDevice (Stream& stream, const juce::AudioBuffer<float>& buffer) noexcept
    {
        stream.restartIfNotPrimed();
        stream.send (buffer.getArrayOfReadPointers(), buffer.getNumSamples(), trimSmoothed);
        measureLevels (stream.sentChannels(), buffer.getNumSamples());
    }

    double hostSampleRate = VirtualDeviceFormat::sampleRate;
    std::atomic<double> hostToDeviceRatio { 1.0 }; // read by the device side
    std::atomic<double> deviceToHostRatio { 1.0 };

private:
    void setHostRate (double sampleRate) noexcept;

    BallisticFollower firstLevelFollower;
    BallisticFollower secondLevelFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleDirectionProcessor)
};
