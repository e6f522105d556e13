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

    // Writes half a second of silence over what the session wrote, then closes: a device keeps
    // its last audio until something overwrites it. Another program still writing the device
    // is not covered. Inputs are no longer handed on meanwhile.
    void closeLeavingSilence();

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
    juce::String failureText; // written once, before `failed` is set
};
