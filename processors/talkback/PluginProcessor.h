#pragma once

#include "BallisticFollower.h"
#include "BridgeProcessor.h"
#include "CrossThreadRequest.h"
#include "ResamplerTwins.h"
#include "ResamplingScratch.h"
#include "RingBufferT.h"
#include "TrimSmoother.h"

#include <atomic>

// The duplex talkback: the host's input goes, trimmed, to "To BM Talkback"; the audio of
// "From BM Talkback", trimmed, replaces the host's block. While auto-mute is on and the
// transport plays or records it sends and plays nothing.
class BrindlemoorTalkbackAudioProcessor : public BridgeProcessor
{
public:
    BrindlemoorTalkbackAudioProcessor();
    ~BrindlemoorTalkbackAudioProcessor() override;

    using BridgeProcessor::processBlock;
    using BridgeProcessor::processBlockBypassed;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    // Re-applies a host block size to the device; both directions prime again.
    void bufferSizeChanged (int newBlockSize);

    std::atomic<float>* const autoMuteParam;
    std::atomic<float>* const inTrimParam;
    std::atomic<float>* const outTrimParam;

    TrimSmoother inTrimSmoothed;
    TrimSmoother outTrimSmoothed;

    std::atomic<bool> autoMuted { false };
    std::atomic<double> toDeviceLevelDb;
    std::atomic<double> fromDeviceLevelDb;

    std::atomic<bool> toDevicePrimed { false };   // the device side may take from toDeviceRing
    std::atomic<bool> fromDevicePrimed { false }; // the host side may take from fromDeviceRing
    std::atomic<bool> hostActive { false };       // blocks arrive; the device side may fill fromDeviceRing

private:
    void connectToDevice (double sampleRate, int hostBlockSize);
    void setHostRate (double sampleRate) noexcept;
    bool autoMuteApplies() const;
    void muteBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void sendToDevice (const float* block, int numSamples) noexcept;
    void restartReceiveIfHostStalled() noexcept;
    void receiveFromDevice (float* block, int numSamples) noexcept;
    void deviceOutput (float* output, int numSamples) noexcept;
    void deviceInput (const float* input, int numSamples) noexcept;

    RingBufferT<float> toDeviceRing;
    RingBufferT<float> fromDeviceRing;

    double hostSampleRate = VirtualDeviceFormat::sampleRate;
    std::atomic<double> hostToDeviceRatio { 1.0 }; // read by the device side
    std::atomic<double> deviceToHostRatio { 1.0 };

    BallisticFollower toDeviceFollower;
    BallisticFollower fromDeviceFollower;

    ResamplingScratch hostScratch;   // host side: device-rate samples into a host block
    ResamplingScratch deviceScratch; // device side: host-rate samples into a device buffer

    ResamplerTwins<1> toDeviceResamplers;   // run by the device side only
    ResamplerTwins<1> fromDeviceResamplers; // run by the host side only

    // The host side asks; the device side, which owns the to-device stream, acts.
    CrossThreadRequest toDeviceResamplerReset;
    CrossThreadRequest toDeviceRingDiscard;

    juce::int64 lastBlockTimeMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorTalkbackAudioProcessor)
};
