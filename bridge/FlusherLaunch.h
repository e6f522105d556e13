#pragma once

#include <juce_core/juce_core.h>

// A destroyed processor starts a flusher program in the background, which overwrites
// what is left of its audio in the companion's device.
namespace FlusherLaunch
{
// The shell command line: the folder escaped for the shell, "/./", the program, " &".
juce::String command (const juce::String& folder, const juce::String& program);

// Hands the command to the shell; a missing or failing flusher only leaves a shell error.
void launch (const juce::String& folder, const juce::String& program);
} // namespace FlusherLaunch
