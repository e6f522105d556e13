#pragma once

#include "DeviceLink.h"
#include "DeviceOpener.h"
#include "PluginSettings.h"

// How a plug-in's row of the plug-in table asks for its device and opens it.
namespace PluginDeviceSettings
{
// A plug-in that carries audio one way opens its one device as both input and output; the
// duplex talkback takes from one device and sends to the other.
DeviceLink::Settings linkOf (const PluginSettings& settings);

DeviceOpener::Settings openerOf (const PluginSettings& settings);
} // namespace PluginDeviceSettings
