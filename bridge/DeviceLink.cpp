/*
 * Turns the steps of a device connection into calls on one JUCE device manager and records their
 * outcome for other threads. Opening takes two calls: openDevice returns an error text, and
 * acceptOpenResult makes that text the connected state. Later size changes go through reconfigure,
 * which can end the connection again.
 */
#include "DeviceLink.h"

#include "VirtualDeviceType.h"

DeviceLink::DeviceLink (Settings settings)
    : inputDeviceName (std::move (settings.inputDeviceName))
    , outputDeviceName (std::move (settings.outputDeviceName))
    , deviceChannels (settings.deviceChannels)
{
    // The companion's devices are the manager's default (and only) type.
    addVirtualDeviceType (deviceManager);
}

juce::String DeviceLink::openDevice (int blockSize)
{
    currentBlockSize = blockSize;
    checkBlockSize (blockSize);

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = outputDeviceName;
    setup.inputDeviceName = inputDeviceName;
    setup.sampleRate = deviceSampleRate;
    setup.bufferSize = blockSize;
    // With the defaults on, the manager enables the first deviceChannels channels on each side,
    // from the counts given to initialise.
    setup.useDefaultInputChannels = true;
    setup.useDefaultOutputChannels = true;

    return deviceManager.initialise (deviceChannels, deviceChannels, nullptr, true, {}, &setup);
}

bool DeviceLink::acceptOpenResult (const juce::String& errorText)
{
    statusMessage.set (errorText);

    if (errorText.isNotEmpty())
        return false;

    jassert (callback != nullptr);
    deviceManager.addAudioCallback (callback);
    deviceConnected = true;
    deviceEverOpened = true;
    return true;
}

void DeviceLink::detachCallback()
{
    deviceManager.removeAudioCallback (callback);
}

void DeviceLink::reconfigure (int blockSize)
{
    currentBlockSize = blockSize;
    checkBlockSize (blockSize);
    detachCallback();

    // Without a connection only the size is recorded and the callback stays off until
    // acceptOpenResult adds it.
    if (! deviceConnected)
        return;

    // Starting from the current setup keeps the names and rate, so only the buffer size changes.
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.bufferSize = blockSize;
    const auto errorText = deviceManager.setAudioDeviceSetup (setup, true);
    statusMessage.set (errorText);

    if (errorText.isEmpty())
        deviceManager.addAudioCallback (callback);
    else
        deviceConnected = false;
}

void DeviceLink::handleDeviceError (const juce::String& message)
{
    deviceConnected = false;
    statusMessage.set (message);
}

void DeviceLink::close()
{
    detachCallback();
    deviceManager.closeAudioDevice();
    deviceConnected = false;
}

void DeviceLink::checkBlockSize (int blockSize)
{
    // An unsuitable size is flagged, not refused: the callers still pass it to the device layer,
    // whose error text decides the connection.
    bufferSizeIncompatible = ! VirtualDeviceFormat::isBufferSize (blockSize);
}
