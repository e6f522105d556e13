#pragma once

#include <juce_core/juce_core.h>

// Each command takes the arguments after its name and returns the exit code.
int installCommand (const juce::StringArray& arguments);
int uninstallCommand (const juce::StringArray& arguments);
int listCommand (const juce::StringArray& arguments);
int recordCommand (const juce::StringArray& arguments);
int playCommand (const juce::StringArray& arguments);
int loopCommand (const juce::StringArray& arguments);
int meterCommand (const juce::StringArray& arguments);
int jackCommand (const juce::StringArray& arguments);
