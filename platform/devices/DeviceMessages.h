#pragma once

#include <juce_core/juce_core.h>

// The texts that reach a client (and a plug-in's status panel), each naming the device.
namespace DeviceMessages
{
juce::String notInstalled (const juce::String& deviceName);
juce::String removed (const juce::String& deviceName);
juce::String notUsable (const juce::String& deviceName);
juce::String systemError (const juce::String& deviceName, const juce::String& failedAction);
juce::String unsupportedSampleRate (const juce::String& deviceName, double sampleRate);
juce::String unsupportedBufferSize (const juce::String& deviceName, int bufferSize);
juce::String unknownDevice (const juce::String& name);
juce::String unsupportedLatency (int latencyFrames);
juce::String unsupportedClockOffset (int ppm);
} // namespace DeviceMessages
