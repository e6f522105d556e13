/*
 * Resolves a name as the caller wrote it to the device's own spelling, then creates, reads or
 * removes the shared-memory segment under that spelling. No device state is cached here: each
 * query goes back to the segment, so it sees what other processes installed or removed meanwhile.
 * The yielding flag and the manual clock are separate, process-wide switches.
 */
#include "VirtualDevices.h"

#include <atomic>

#include "DeviceMessages.h"
#include "DeviceNaming.h"
#include "ManualClock.h"

namespace
{
// A name that is no device's gets a text that lists the devices.
template <typename Action>
juce::Result withDevice (const juce::String& name, Action action)
{
    // For " from bm " the action receives "From BM"; for an unknown name it never runs, so no
    // segment is touched.
    const auto deviceName = DeviceNaming::canonicalName (name);
    return deviceName.isEmpty() ? juce::Result::fail (DeviceMessages::unknownDevice (name)) : action (deviceName);
}
} // namespace

const juce::StringArray& VirtualDevices::allNames()
{
    return DeviceNaming::allNames();
}

juce::String VirtualDevices::canonicalName (const juce::String& name)
{
    return DeviceNaming::canonicalName (name);
}

juce::Result VirtualDevices::install (const juce::String& name, int latencyFrames, int clockPpm)
{
    // Both settings are checked before the name, so a bad latency is reported even when the name
    // is unknown too, and nothing is created.
    if (! VirtualDeviceFormat::isLatencySetting (latencyFrames))
        return juce::Result::fail (DeviceMessages::unsupportedLatency (latencyFrames));

    if (! VirtualDeviceFormat::isClockOffset (clockPpm))
        return juce::Result::fail (DeviceMessages::unsupportedClockOffset (clockPpm));

    return withDevice (name, [latencyFrames, clockPpm] (const juce::String& deviceName) {
        return DeviceSegment::create (deviceName, latencyFrames, clockPpm);
    });
}

int VirtualDevices::clockPpmOf (const juce::String& name)
{
    juce::String error;

    // The segment is held only for this read and the error text is dropped. Since 0 is also a
    // valid offset, callers that must tell a missing device apart need isInstalled().
    if (auto segment = DeviceSegment::open (canonicalName (name), error))
        return segment->clockPpm();

    return 0;
}

int VirtualDevices::latencyFramesOf (const juce::String& name)
{
    juce::String error;

    if (auto segment = DeviceSegment::open (canonicalName (name), error))
        return segment->latencyFrames();

    return -1;
}

juce::Result VirtualDevices::uninstall (const juce::String& name)
{
    return withDevice (name, DeviceSegment::remove);
}

juce::StringArray VirtualDevices::installedNames()
{
    juce::StringArray installed;

    for (auto& name : allNames())
        if (DeviceSegment::exists (name))
            installed.add (name);

    return installed;
}

bool VirtualDevices::isInstalled (const juce::String& name)
{
    const auto deviceName = canonicalName (name);
    // The empty check comes first, so that a name that is no device's never reaches the segment
    // lookup.
    return deviceName.isNotEmpty() && DeviceSegment::exists (deviceName);
}

std::vector<ClientInfo> VirtualDevices::clientsOf (const juce::String& name)
{
    juce::String error;

    if (auto segment = DeviceSegment::open (canonicalName (name), error))
        return segment->clients();

    return {};
}

juce::String VirtualDevices::namespaceName()
{
    return DeviceNaming::namespaceName();
}

const juce::Array<int>& VirtualDevices::bufferSizes()
{
    // Built once, on the first call, so the returned reference stays valid. Asking isBufferSize()
    // about every count keeps the rule in one place: 16 passes, 17 to 31 do not, 32 is next.
    static const auto sizes = [] {
        juce::Array<int> all;

        for (int frames = VirtualDeviceFormat::smallestBufferSize; frames <= VirtualDeviceFormat::largestBufferSize; ++frames)
            if (VirtualDeviceFormat::isBufferSize (frames))
                all.add (frames);

        return all;
    }();

    return sizes;
}

namespace
{
// Atomic, so one thread may set it while another reads it.
std::atomic<bool> yieldingToWriters { false };
} // namespace

void VirtualDevices::setYieldingToWriters (bool shouldYield)
{
    yieldingToWriters.store (shouldYield);
}

bool VirtualDevices::isYieldingToWriters()
{
    return yieldingToWriters.load();
}

void VirtualDevices::setManualClock (bool shouldBeManual)
{
    ManualClock::instance().setEnabled (shouldBeManual);
}

bool VirtualDevices::isManualClock()
{
    return ManualClock::instance().isEnabled();
}

void VirtualDevices::advanceManualClock (int frames)
{
    ManualClock::instance().advance (frames);
}

juce::int64 VirtualDevices::manualClockPosition()
{
    return ManualClock::instance().position();
}
