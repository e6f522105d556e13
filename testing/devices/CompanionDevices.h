#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <vector>

// The companion app's side of the virtual devices for processor tests: a private device
// namespace on the manual clock, and a client that plays into one device and records
// another, as the companion app does.
namespace CompanionDevices
{
// A device namespace of this process's own, so that tests never meet each other's devices nor
// a user's, and devices opened from now on run on the manual clock, which the stalled-host
// check's wall clock then follows.
void useManualClockInPrivateNamespace();

// The host calls nothing for a while; the devices run on.
void pauseHost (int milliseconds);

void install (const juce::StringArray& names);
void uninstall (const juce::StringArray& names);

// What a device manager says when it cannot open these devices at 48 kHz, 512 samples: the
// text a processor that fails the same way shows.
juce::String failedOpeningText (const juce::String& inputDevice, const juce::String& outputDevice, int channels);

// For as long as it lives: these devices installed in a private namespace, each running on
// its own real clock.
class RealClockDevices
{
public:
    explicit RealClockDevices (juce::StringArray names);
    ~RealClockDevices();

    RealClockDevices (const RealClockDevices&) = delete;
    RealClockDevices& operator= (const RealClockDevices&) = delete;

private:
    const juce::StringArray names;
};

// Runs every due device cycle for the frames a host block of numSamples at hostRate
// lasts, carrying the fractions of a frame over to the next call.
class Timeline
{
public:
    void advanceForHostBlock (int numSamples, double hostRate);

private:
    double owedFrames = 0.0;
};
} // namespace CompanionDevices

// Plays a signal into playDevice's output and records what arrives at recordDevice's
// input, one channel each, at 48 kHz; an empty name leaves that side out.
class CompanionClient : public juce::AudioIODeviceCallback
{
public:
    CompanionClient (const juce::String& recordDevice, const juce::String& playDevice, int bufferSize,
                     std::function<float (juce::int64)> signal);
    ~CompanionClient() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    // Samples recorded that are not silence; any thread may ask while the device runs.
    int64_t loudSamplesRecorded() const noexcept { return loudSamples.load(); }

    std::vector<float> recorded; // read only while the device stands still
    juce::String openError;

private:
    juce::AudioDeviceManager manager;
    std::function<float (juce::int64)> signal;
    juce::int64 played = 0;
    std::atomic<int64_t> loudSamples { 0 };
};

// A host play head whose transport the test sets.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    bool hasPosition = true;
    bool playing = false;
    bool recording = false;
};
