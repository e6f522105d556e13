#pragma once

#include "SoakHost.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// What a soak runs: a route through the plug-ins and the devices, for how long, at which rate
// and block size, with the bundles from which folder.
struct SoakRoute
{
    const char* name;
    std::vector<std::pair<const char*, SoakHost::Track>> plugins; // bundle name, its track (plugin filled in later)
    int channels;
    const char* toDevice;   // watched by the companion, or empty
    const char* fromDevice; // played into by the companion, or empty
    // The companion sends back what arrives (bmdev loop, or bmdev jack with its ports linked),
    // started beside the soak: the host hears its own tone come back, and times the round trip
    // with a click on the second channel every few seconds.
    bool roundTrip = false;
};

struct SoakOptions
{
    const SoakRoute* route = nullptr;
    double seconds = 600.0;
    double rate = 44100.0;
    int block = 256;
    juce::File vst3Folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
};

// The command line read into the options; false, and why in problem, when it cannot be.
bool parseSoakOptions (int argc, char* argv[], SoakOptions& options, juce::String& problem);

// The problem and how to call bm_soak, on the error output; the exit status for it.
int soakUsage (const juce::String& problem);
