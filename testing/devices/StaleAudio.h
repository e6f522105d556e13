#pragma once

#include <juce_core/juce_core.h>

#include <chrono>

// A companion device's channel 0 on the real clock: a writer that stops and leaves its last
// audio sounding, and a listener that measures what is heard.
namespace StaleAudio
{
// Plays a 1 kHz tone at half scale into the device for half a second, then stops.
void leaveTone (const juce::String& deviceName);

// The loudest sample heard at the device's input over a stretch of real time; -1 when the
// device cannot be opened.
float peakHeard (const juce::String& deviceName, std::chrono::milliseconds duration);
} // namespace StaleAudio
