#pragma once

#include "VirtualDeviceFormat.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

// A command's open device: the virtual device type in a device manager, as the
// plug-ins open theirs, with the command's cycle as the callback.
class DeviceSession : private juce::AudioIODeviceCallback
{
public:
    using Cycle =
        std::function<void (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int numFrames)>;

    explicit DeviceSession (Cycle cycleToRun);
    ~DeviceSession() override;

    // Names are device names, or empty for a side not used. Returns the device layer's text on failure.
    juce::String open (const juce::String& inputDeviceName, const juce::String& outputDeviceName,
                       int bufferSize = VirtualDeviceFormat::defaultBufferSize);
    void close();

    // Closes the device after writing silence over what it wrote: the device keeps its last
    // audio for its readers until something overwrites it. Waits while half a second of
    // silence is written when the session writes a device, which clears its whole ring.
    void closeLeavingSilence();

    // From now on the session writes silence and its cycle no longer runs; the silence
    // yields to another program still writing the device, as a flusher's does.
    void writeSilence() noexcept;

    // Whether an open device of the session writes.
    bool writesDevice() const noexcept { return writing; }

    // How long silence must be written to clear a device's ring whole.
    static constexpr int clearingMs = 1000 * VirtualDeviceFormat::flushFrames / VirtualDeviceFormat::sampleRate;

    // Set when the device reported an error (it was removed) while running.
    bool hasFailed() const noexcept { return failed.load(); }
    juce::String getFailure() const;

private:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numFrames, const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
    void audioDeviceError (const juce::String& message) override;

    Cycle cycle;
    juce::AudioDeviceManager manager;
    std::atomic<bool> failed { false }, silencing { false };
    std::atomic<int> silentFrames { 0 };
    bool writing = false;     // main thread
    juce::String failureText; // written once, before `failed` is set
};
