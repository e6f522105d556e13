#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

// The companion's four devices for the hosted bundles, in a namespace of this test process's
// own. The bundles carry their own copy of the device code, so the devices are installed and
// removed the way the companion does it: by running bmdev.
namespace TestDevices
{
// Each reader's loopback latency adapts to the machine, or stays at fixedLatencyFrames if given:
// a path judged frame by frame wants no hole where a reader grows.
void installAll (int fixedLatencyFrames = 0);
void uninstallAll();

// bmdev records what the device carries into a WAV file for the given seconds, in the
// background; the recording is done once the process has ended.
std::unique_ptr<juce::ChildProcess> startRecording (const juce::String& device, const juce::File& wav, double seconds);

// bmdev plays a WAV file into the device, in the background, then leaves silence behind.
std::unique_ptr<juce::ChildProcess> startPlaying (const juce::String& device, const juce::File& wav);

// Channel 0 of a WAV file the recording wrote.
std::vector<float> readRecording (const juce::File& wav);
} // namespace TestDevices
