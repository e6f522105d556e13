#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Where a round trip's time goes: each hop's cushion as it stood at the end of a bridge's run,
// their sum against the measured round trip.
namespace LatencyAnatomy
{
struct Hop
{
    juce::String name;
    double ms = 0.0;     // negative: not known
    juce::String detail; // how the figure is made up
};

// The plug-ins' own share: the host's blocks and the two rings primed at about 6144 samples.
std::vector<Hop> pluginHops (double hostRate, int hostBlock);

// A device hop: the reader's loopback latency and cycle, from `bmdev list` taken while the
// bridge ran; the reader is the program of that name among the device's clients.
Hop deviceHop (const juce::String& listing, const juce::String& device, const juce::String& reader);

// A companion's hop as its status line shows it: the first figure in milliseconds there.
Hop fromStatus (const juce::String& name, const juce::String& status);

// Prints the hops in the order the audio takes them, then the measured round trip.
void print (const std::vector<Hop>& hops, double measuredMs);
} // namespace LatencyAnatomy
