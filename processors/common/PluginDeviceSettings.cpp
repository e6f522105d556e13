#include "PluginDeviceSettings.h"

namespace PluginDeviceSettings
{
DeviceLink::Settings linkOf (const PluginSettings& settings)
{
    const juce::String fromDevice (settings.fromDevice), toDevice (settings.toDevice);
    return { fromDevice.isNotEmpty() ? fromDevice : toDevice, toDevice.isNotEmpty() ? toDevice : fromDevice,
             settings.deviceChannels };
}

DeviceOpener::Settings openerOf (const PluginSettings& settings)
{
    return { settings.deviceRetry == PluginSettings::DeviceRetry::whileMissing,
             settings.firstOpening == PluginSettings::FirstOpening::initialBlockSize ? DeviceLink::initialBlockSize : 0 };
}
} // namespace PluginDeviceSettings
