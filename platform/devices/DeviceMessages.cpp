/*
 * Builds the sentences a client sees when a device or a setting is refused. Messages about one
 * device start from theDevice(), which quotes its name, and add what went wrong. Limits come from
 * VirtualDeviceFormat and the list of names from DeviceNaming, so the texts follow those values
 * when they change.
 */
#include "DeviceMessages.h"

#include "DeviceNaming.h"
#include "VirtualDeviceFormat.h"

#include <cerrno>
#include <cstring>

namespace DeviceMessages
{
static juce::String theDevice (const juce::String& deviceName)
{
    return "The virtual device \"" + deviceName + "\"";
}

juce::String notInstalled (const juce::String& deviceName)
{
    return theDevice (deviceName) + " is not installed. Install the devices with bmdev install.";
}

juce::String removed (const juce::String& deviceName)
{
    return theDevice (deviceName) + " was removed.";
}

juce::String notUsable (const juce::String& deviceName)
{
    return theDevice (deviceName) + " is not usable; install it again.";
}

// Reads errno, so call it straight after the failed system call, before a cleanup call can replace
// the value. With EACCES and "cannot be opened" the text for To BM ends in "cannot be opened:
// Permission denied".
juce::String systemError (const juce::String& deviceName, const juce::String& failedAction)
{
    // Copied first, since building the rest of the message may change errno.
    const juce::String reason (std::strerror (errno));
    return theDevice (deviceName) + " " + failedAction + ": " + reason;
}

juce::String unsupportedSampleRate (const juce::String& deviceName, double sampleRate)
{
    return theDevice (deviceName) + " runs at " + juce::String (VirtualDeviceFormat::sampleRate) + " Hz only, not at "
           + juce::String (sampleRate) + " Hz.";
}

juce::String unsupportedBufferSize (const juce::String& deviceName, int bufferSize)
{
    return theDevice (deviceName) + " has no buffer size of " + juce::String (bufferSize) + " frames.";
}

juce::String unsupportedLatency (int latencyFrames)
{
    return "A loopback latency of " + juce::String (latencyFrames) + " frames is not possible: from "
           + juce::String (VirtualDeviceFormat::smallestLatencyFrames) + " to "
           + juce::String (VirtualDeviceFormat::largestLatencyFrames) + " frames.";
}

juce::String unsupportedClockOffset (int ppm)
{
    // The limit is symmetrical, so the signs are written in the text; the refused value brings its
    // own minus.
    return "A clock offset of " + juce::String (ppm) + " ppm is not possible: from -"
           + juce::String (VirtualDeviceFormat::largestClockOffsetPpm) + " to +"
           + juce::String (VirtualDeviceFormat::largestClockOffsetPpm) + " ppm.";
}

juce::String unknownDevice (const juce::String& name)
{
    // The separator closes one quotation and opens the next; the literals around the list supply
    // the outermost pair.
    return "There is no virtual device \"" + name + "\"; the devices are \"" + DeviceNaming::allNames().joinIntoString ("\", \"")
           + "\".";
}
} // namespace DeviceMessages
