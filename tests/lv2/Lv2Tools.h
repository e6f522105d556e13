#pragma once

#include <juce_core/juce_core.h>

// The LV2 and JACK command-line tools the tests run, and the search path that shows them this
// build's bundles only.
namespace Lv2Tools
{
// The program's full path when it is installed, otherwise empty.
juce::String find (const juce::String& program);

struct Result
{
    int status = -1;
    juce::String output; // standard output and error together
};

// Runs a program to its end.
Result run (const juce::StringArray& commandLine);

// LV2_PATH for the folders that hold the build's five bundles (and nothing else).
juce::String searchPath();
} // namespace Lv2Tools
