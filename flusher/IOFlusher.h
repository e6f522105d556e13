#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// Opens the talkback output device and writes silence into it, so that a closed
// plug-in's last audio does not keep sounding at the companion's side.
class IOFlusher : public juce::AudioIODeviceCallback, public juce::Thread
{
public:
    IOFlusher();
    ~IOFlusher() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
    void audioDeviceError (const juce::String&) override {}

    // Registers as the device's callback and lets it write silence for half a second.
    void run() override;

    juce::AudioDeviceManager deviceManager;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOFlusher)
};
