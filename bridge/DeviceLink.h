#pragma once

#include "StatusMessage.h"
#include "VirtualDeviceFormat.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

// A processor's own connection to its companion device: the device manager, the device
// it asks for, whether it is open and the last text the device layer gave. The steps
// here are the same for every plug-in; only the names and channel counts differ.
class DeviceLink
{
public:
    struct Settings
    {
        juce::String inputDeviceName;
        juce::String outputDeviceName;
        int deviceChannels; // asked for on each side
    };

    explicit DeviceLink (Settings settings);

    // Once, before the device first opens: what the device calls back. Its owner closes the
    // device before the callback goes.
    void useCallback (juce::AudioIODeviceCallback& callbackToUse) noexcept { callback = &callbackToUse; }

    // Opens the devices at 48 kHz with a buffer of blockSize; the device layer's error
    // text, empty on success. The callback is not added yet.
    juce::String openDevice (int blockSize);

    // Keeps the text of an opening; when it is empty, adds the callback and marks the
    // link connected. Returns whether it is.
    bool acceptOpenResult (const juce::String& errorText);

    // Removes the callback; waits for a running device callback to end.
    void detachCallback();

    // Sets the device's buffer size to a new host block size (the callback is removed
    // meanwhile and added back when the device took the size).
    void reconfigure (int blockSize);

    // The device failed while running (its I/O has stopped): the link is disconnected and keeps
    // the text. Called on the device's thread, so the device manager, which the host's thread may
    // be reconfiguring, is left alone: the device is closed at the next opening or at the end.
    void handleDeviceError (const juce::String& message);

    // Removes the callback and closes the device; harmless when it never opened.
    void close();

    juce::AudioDeviceManager deviceManager;
    const juce::String inputDeviceName;
    const juce::String outputDeviceName;
    const double deviceSampleRate = VirtualDeviceFormat::sampleRate;
    const int deviceChannels;

    std::atomic<bool> deviceConnected { false };
    bool deviceEverOpened = false; // this link wrote or read its device at some time
    StatusMessage statusMessage;
    static constexpr int initialBlockSize = 1024;
    int currentBlockSize = initialBlockSize; // host block size the device buffer was last set to

    // Set while the host's block size is not a buffer size the devices offer.
    std::atomic<bool> bufferSizeIncompatible { false };

private:
    void checkBlockSize (int blockSize);

    juce::AudioIODeviceCallback* callback = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DeviceLink)
};
