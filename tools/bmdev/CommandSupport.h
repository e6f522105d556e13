#pragma once

#include <juce_core/juce_core.h>

// Exit codes of bmdev.
enum ExitCode
{
    exitSuccess = 0,
    exitFailure = 1, // the system refused: device not installed, file unreadable, device removed
    exitUsage = 2    // the command line is wrong
};

// Says what is wrong with the command line, on standard error.
int usageError (const juce::String& message);

// Says why the command failed, on standard error.
int failure (const juce::String& message);

// The device a command names (any spelling the device manager accepts); on failure
// says why and gives the exit code, otherwise exitSuccess.
int findDevice (const juce::String& asked, juce::String& deviceName);

// The same, for a device that must be installed.
int findInstalledDevice (const juce::String& asked, juce::String& deviceName);

// Reads "--seconds N" out of the arguments; N must be a positive number.
int takeSecondsOption (juce::StringArray& arguments, double& seconds);

// Reads "OPTION FRAMES" out of the arguments, if there; FRAMES must be a whole number.
int takeFramesOption (juce::StringArray& arguments, const juce::String& option, int& frames);

// Reads "--latency FRAMES" out of the arguments; FRAMES must be a whole number.
int takeLatencyOption (juce::StringArray& arguments, int& latencyFrames);

// Takes "--clock-ppm PPM" out of the arguments, if there: a whole number, signed or not.
int takeClockOption (juce::StringArray& arguments, int& clockPpm);

// Takes "OPTION NAME" out of the arguments, if there: a JACK server or client name.
int takeNameOption (juce::StringArray& arguments, const juce::String& option, juce::String& name);

// Checks the number of arguments a command takes.
int expectArguments (const juce::StringArray& arguments, int count, const juce::String& usage);
