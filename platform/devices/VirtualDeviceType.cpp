/*
 * Presents the virtual devices to JUCE as one device type: a single name list serves inputs and
 * outputs, and a chosen pair of names becomes one unopened VirtualAudioDevice. No list is kept
 * here, so an index fits only the list it was looked up in.
 */
#include "VirtualDeviceType.h"

#include "DeviceNaming.h"
#include "VirtualAudioDevice.h"
#include "VirtualDevices.h"

VirtualDeviceType::VirtualDeviceType() : juce::AudioIODeviceType (typeName) {}

void VirtualDeviceType::scanForDevices() {}

// Every device is listed, installed or not, so that opening a missing one says how to install it.
juce::StringArray VirtualDeviceType::getDeviceNames (bool) const
{
    return VirtualDevices::allNames();
}

int VirtualDeviceType::getDefaultDeviceIndex (bool) const
{
    return 0;
}

int VirtualDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    // A null pointer or another type's device fails the cast and gives -1, as does a name not in
    // the list.
    if (auto* virtualDevice = dynamic_cast<VirtualAudioDevice*> (device))
        return getDeviceNames (asInput).indexOf (asInput ? virtualDevice->getInputDeviceName()
                                                         : virtualDevice->getOutputDeviceName());

    return -1;
}

bool VirtualDeviceType::hasSeparateInputsAndOutputs() const
{
    return true;
}

juce::AudioIODevice* VirtualDeviceType::createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName)
{
    const auto outputName = DeviceNaming::canonicalName (outputDeviceName);
    const auto inputName = DeviceNaming::canonicalName (inputDeviceName);
    // Blank means the side is absent; text that resolves to no name is unknown, and refuses the
    // pair even when the other side is known.
    const auto unknown = [] (const juce::String& asked, const juce::String& found) {
        return asked.trim().isNotEmpty() && found.isEmpty();
    };

    if (unknown (outputDeviceName, outputName) || unknown (inputDeviceName, inputName)
        || (outputName.isEmpty() && inputName.isEmpty()))
        return nullptr;

    // The caller owns the device.
    return new VirtualAudioDevice (outputName, inputName);
}

void addVirtualDeviceType (juce::AudioDeviceManager& manager)
{
    manager.addAudioDeviceType (std::make_unique<VirtualDeviceType>());
}
