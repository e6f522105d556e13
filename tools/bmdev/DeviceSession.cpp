#include "DeviceSession.h"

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

void DeviceSession::closeLeavingSilence()
{
    if (writing && ! hasFailed())
    {
        writeSilence();
        std::this_thread::sleep_for (std::chrono::milliseconds (clearingMs));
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
    if (silencing.load (std::memory_order_relaxed))
    {
        for (int channel = 0; channel < numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                juce::FloatVectorOperations::clear (outputs[channel], numFrames);
        return;
    }

    cycle (inputs, numInputs, outputs, numOutputs, numFrames);
}

void DeviceSession::audioDeviceError (const juce::String& message)
{
    if (! failed.load())
    {
        failureText = message;
        failed.store (true);
    }
}
