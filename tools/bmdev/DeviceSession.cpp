/*
 * Runs a command's cycle on an opened virtual device and can overwrite its last audio with silence
 * before closing. The device's callback runs the cycle until `silencing` is set, then clears the
 * outputs and counts the frames instead. closeLeavingSilence waits on that count from the calling
 * thread, and the atomics are what the two sides share.
 */
#include "DeviceSession.h"

#include "VirtualAudioDevice.h"
#include "VirtualDeviceType.h"

#include <chrono>
#include <thread>

DeviceSession::DeviceSession (Cycle cycleToRun) : cycle (std::move (cycleToRun))
{
    addVirtualDeviceType (manager);
}

DeviceSession::~DeviceSession()
{
    close();
}

juce::String DeviceSession::open (const juce::String& inputDeviceName, const juce::String& outputDeviceName, int bufferSize)
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputDeviceName = inputDeviceName;
    setup.outputDeviceName = outputDeviceName;
    setup.sampleRate = VirtualDeviceFormat::sampleRate;
    setup.bufferSize = bufferSize;

    const auto channels = VirtualDeviceFormat::numChannels;
    const auto error = manager.initialise (inputDeviceName.isEmpty() ? 0 : channels, outputDeviceName.isEmpty() ? 0 : channels,
                                           nullptr, false, {}, &setup);

    if (error.isEmpty())
    {
        writing = outputDeviceName.isNotEmpty();
        manager.addAudioCallback (this);
    }

    return error;
}

void DeviceSession::close()
{
    manager.removeAudioCallback (this);
    manager.closeAudioDevice();
    writing = false;
}

void DeviceSession::writeSilence() noexcept
{
    // The cast gives null when no device is open or it is of another type; the silence below is
    // then still switched on.
    if (auto* device = dynamic_cast<VirtualAudioDevice*> (manager.getCurrentAudioDevice()))
        device->startYieldingToWriters();

    // The count is reset before the flag is set, so no silent frames are counted and then lost.
    silentFrames.store (0);
    silencing.store (true);
}

void DeviceSession::closeLeavingSilence()
{
    // A session that only reads, or whose device failed, has nothing to clear and closes at once.
    if (writing && ! hasFailed())
    {
        writeSilence();

        // Frames counted, not time slept: a device thread running late still clears the whole
        // ring. A stalled one does not hold the program for ever.
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (6 * clearingMs);

        // Ends on enough silent frames, a device error or the deadline, which at half a second of
        // clearing is three seconds.
        while (silentFrames.load() < VirtualDeviceFormat::flushFrames && ! failed.load()
               && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    close();
}

juce::String DeviceSession::getFailure() const
{
    return failed.load() ? failureText : juce::String();
}

void DeviceSession::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                      int numOutputs, int numFrames, const juce::AudioIODeviceCallbackContext&)
{
    if (! silencing.load (std::memory_order_relaxed))
    {
        cycle (inputs, numInputs, outputs, numOutputs, numFrames);
        return;
    }

    for (int channel = 0; channel < numOutputs; ++channel)
        if (outputs[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputs[channel], numFrames);

    silentFrames.fetch_add (numFrames, std::memory_order_relaxed);
}

void DeviceSession::audioDeviceError (const juce::String& message)
{
    // Only the first error is kept. The text is stored before the flag, so getFailure, which tests
    // the flag first, never reads a half-written string.
    if (! failed.load())
    {
        failureText = message;
        failed.store (true);
    }
}
