#pragma once

#include <juce_core/juce_core.h>

// Device names as users and plug-ins spell them, and the shared-memory names behind them.
namespace DeviceNaming
{
// The companion's four devices: "To" devices carry audio from the host to the companion,
// "From" devices from the companion into the host.
inline constexpr const char* fromBmTalkback = "From BM Talkback";
inline constexpr const char* toBmTalkback = "To BM Talkback";
inline constexpr const char* fromBm = "From BM";
inline constexpr const char* toBm = "To BM";

// The four above, in that order.
const juce::StringArray& allNames();

// The device's own spelling of a name matched as the device manager matches it
// (surrounding spaces and case ignored); empty when no device has that name.
juce::String canonicalName (const juce::String& name);

// BM_VDEV_NAMESPACE, or "default" when it is unset or empty, reduced to characters
// that a segment name may hold.
juce::String namespaceName();

// The segment of a device (its canonical name) in the current namespace.
juce::String segmentName (const juce::String& deviceName);
} // namespace DeviceNaming
