#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// The companion's virtual devices as a JUCE device type. Add it to a device manager
// before initialise(), so that it is the default type.
class VirtualDeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "Brindlemoor Virtual";

    VirtualDeviceType();

    // Devices come and go without notice (the companion installs and removes them), so
    // the lists are read from the system on every call, a few cheap look-ups.
    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames = false) const override;

    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override;

    // Names are matched as the device manager matches them (spaces and case ignored).
    // Creating a device only names it; open() maps the devices and reports one that
    // is not installed.
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualDeviceType)
};

// Adds the type to a manager, once, before its initialise(). Asking the manager for its
// types first would make it create the platform's own types ahead of this one.
void addVirtualDeviceType (juce::AudioDeviceManager& manager);
