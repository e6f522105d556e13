#pragma once

#include "LatencyAnatomy.h"

#include <juce_core/juce_core.h>

// The companion's side of a bridge while the host plays: whatever the host sends to one device
// comes back through the other.
class Companion
{
public:
    virtual ~Companion() = default;

    // Starts it; empty on success, otherwise why it did not run.
    virtual juce::String start (const juce::String& from, const juce::String& to) = 0;

    // What it is, for the report, once started.
    virtual juce::String description() const = 0;

    // Ends it; empty when it ran cleanly until then, otherwise what went wrong.
    virtual juce::String stop() = 0;

    // Its own hops between the device it reads and the one it writes, as they stand, while running.
    virtual std::vector<LatencyAnatomy::Hop> hops() const { return {}; }

    // Anything worth knowing about how it ran (a JACK server's xruns), once stopped.
    virtual juce::StringArray notes() const { return {}; }
};
