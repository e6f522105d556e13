/*
 * Gives processor tests a companion to talk to and a timeline they control. On the manual clock,
 * device time moves only as tests advance it, by pauses in milliseconds or by host blocks, and the
 * stall check's clock is computed from the same position. The client joins the devices through a
 * device manager and does its playing and recording in the audio callback.
 */
#include "CompanionDevices.h"

#include "DeviceNamespace.h"
#include "InjectableClock.h"

#include "VirtualDeviceType.h"
#include "VirtualDevices.h"

#include <algorithm>
#include <cmath>

namespace CompanionDevices
{
namespace
{
const int64_t startOfSimulatedTime = stallClock.systemNow();

// On the manual clock, the wall clock follows the device timeline, so that a busy test
// machine never looks like a stalled host and a simulated pause does.
int64_t simulatedStallClockMs() noexcept
{
    if (! VirtualDevices::isManualClock())
        return stallClock.systemNow();

    // The timeline runs at 48 frames a millisecond, so position 4800 reads as 100 ms after the
    // start.
    return startOfSimulatedTime + VirtualDevices::manualClockPosition() / 48;
}
} // namespace

void useManualClockInPrivateNamespace()
{
    DeviceNamespace::usePrivate ("test");
    VirtualDevices::setManualClock (true);
    // The source asks which clock is on at each reading, so it can stay set while real-clock
    // devices are in use.
    stallClock.setSource (&simulatedStallClockMs);
}

void pauseHost (int milliseconds)
{
    VirtualDevices::advanceManualClock (milliseconds * 48);
}

void install (const juce::StringArray& names)
{
    for (const auto& name : names)
        VirtualDevices::install (name);
}

void uninstall (const juce::StringArray& names)
{
    for (const auto& name : names)
        VirtualDevices::uninstall (name);
}

juce::String failedOpeningText (const juce::String& inputDevice, const juce::String& outputDevice, int channels)
{
    juce::AudioDeviceManager manager;
    addVirtualDeviceType (manager);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputDeviceName = inputDevice;
    setup.outputDeviceName = outputDevice;
    setup.sampleRate = 48000.0;
    setup.bufferSize = 512;
    // The text is empty when the devices do open; the local manager closes them again on return.
    return manager.initialise (channels, channels, nullptr, true, {}, &setup);
}

RealClockDevices::RealClockDevices (juce::StringArray devices) : names (std::move (devices))
{
    DeviceNamespace::usePrivate ("test");
    VirtualDevices::setManualClock (false);
    install (names);
}

RealClockDevices::~RealClockDevices()
{
    uninstall (names);
    // Leaves the manual clock on whatever was set before, so real-clock devices belong in tests
    // that otherwise use the manual one.
    VirtualDevices::setManualClock (true);
}

void Timeline::advanceForHostBlock (int numSamples, double hostRate)
{
    // A block of 512 at 44.1 kHz lasts 557.28 frames: three calls run 557 each, and the fourth
    // runs 558 because the fractions have added up to a whole frame.
    owedFrames += numSamples * 48000.0 / hostRate;
    const auto frames = (int) owedFrames;
    owedFrames -= frames;
    VirtualDevices::advanceManualClock (frames);
}
} // namespace CompanionDevices

CompanionClient::CompanionClient (const juce::String& recordDevice, const juce::String& playDevice, int bufferSize,
                                  std::function<float (juce::int64)> signalToPlay)
    : signal (std::move (signalToPlay))
{
    addVirtualDeviceType (manager);

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputDeviceName = recordDevice;
    setup.outputDeviceName = playDevice;
    setup.sampleRate = 48000.0;
    setup.bufferSize = bufferSize;
    // An empty name asks for no channels on that side. The callback is added even after a failure,
    // so tests should look at the error text first.
    openError = manager.initialise (recordDevice.isEmpty() ? 0 : 1, playDevice.isEmpty() ? 0 : 1, nullptr, false, {}, &setup);
    manager.addAudioCallback (this);
}

CompanionClient::~CompanionClient()
{
    manager.removeAudioCallback (this);
    manager.closeAudioDevice();
}

void CompanionClient::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                        int numOutputs, int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    if (numInputs > 0 && inputs[0] != nullptr)
    {
        recorded.insert (recorded.end(), inputs[0], inputs[0] + numSamples);
        loudSamples += std::count_if (inputs[0], inputs[0] + numSamples, [] (float s) { return std::abs (s) > 1.0e-4f; });
    }

    for (auto i = 0; i < numSamples; ++i)
    {
        // The signal is asked once a frame even with no output to fill, so its position keeps
        // counting the frames that have passed.
        const auto sample = signal (played++);
        if (numOutputs > 0 && outputs[0] != nullptr)
            outputs[0][i] = sample;
    }
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    if (! hasPosition)
        return {};

    PositionInfo info;
    info.setIsPlaying (playing);
    info.setIsRecording (recording);
    return info;
}
