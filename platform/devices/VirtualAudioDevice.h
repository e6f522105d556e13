#pragma once

#include "ClockedDevice.h"
#include "DeviceSegment.h"
#include "LoopbackReader.h"
#include "RealTimeClock.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>
#include <vector>

// One JUCE device over the loopback rings: its input on one virtual device, its
// output on the same or another one; either side may be absent.
class VirtualAudioDevice final : public juce::AudioIODevice, private ClockedDevice
{
public:
    // Names are canonical device names, or empty for a side the device does not have.
    VirtualAudioDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName);
    ~VirtualAudioDevice() override;

    const juce::String& getOutputDeviceName() const noexcept { return outputDeviceName; }
    const juce::String& getInputDeviceName() const noexcept { return inputDeviceName; }

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override;
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override;
    juce::String getLastError() override;

    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override;
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override;
    int getOutputLatencyInSamples() override;
    int getInputLatencyInSamples() override;
    int getXRunCount() const noexcept override;

    // From now on the output is written only while no other client writes the device, as a
    // flusher's is: for a program that leaves silence behind without covering a live writer.
    void startYieldingToWriters() noexcept;

private:
    // The enabled channels of one side, packed as the callback sees them.
    struct Side
    {
        DeviceSegment* segment = nullptr;
        juce::String removedText;
        int channelIndex[VirtualDeviceFormat::numChannels] {};
        int numChannels = 0;
        juce::AudioBuffer<float> buffer;
    };

    bool runCycle (int64_t deadlineFrame, const uint64_t* hostTimeNs) noexcept override;
    void noteCycleStart (int64_t lateFrames, bool skipping) noexcept override;
    void reportRemoval() override;

    juce::String mapSegments (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels);
    void readInput (int64_t deadlineFrame) noexcept;
    void writeOutput (int64_t deadlineFrame) noexcept;

    const juce::String outputDeviceName, inputDeviceName;

    std::vector<std::unique_ptr<DeviceSegment>> segments; // one per distinct device
    Side input, output;
    int64_t inputPositionOffset = 0; // input timeline minus output timeline, in frames
    int clockPpm = 0;                // of the timeline the device runs on
    LoopbackReader reader;
    int lateAfterFrames = VirtualDeviceFormat::startingLatencyFrames; // the writing side's (starting) latency
    int bufferSize = VirtualDeviceFormat::defaultBufferSize;
    bool manualClock = false;
    std::atomic<bool> yieldsToWriters { false }; // writes nothing while another client writes
    juce::String lastError;

    juce::AudioIODeviceCallback* callback = nullptr;
    std::unique_ptr<RealTimeClock> realTimeClock;
    const juce::String* removedText = nullptr;

    std::atomic<bool> opened { false }, playing { false }, removed { false };

    // Counted by the I/O thread: here for this process, and in each device's table of clients.
    std::atomic<int> lateCycles { 0 };
    ClientTiming* timings[2] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualAudioDevice)
};
