#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

// What a soak found: the glitches its watches heard, the events its stages counted, the
// companions' device clients, and the host's own figures.
struct SoakFindings
{
    struct Event
    {
        int64_t ns;
        juce::String stage, text;
        double stallMs = 0.0; // for a late host block or a machine stall: how long; 0 for the other stages
    };

    struct Glitch
    {
        int64_t ns;
        juce::String where, kind;
        double durationMs, shiftDeg;
    };

    struct Host
    {
        bool realTimePriority;
        int64_t blocks, lateBlocks, longGaps, worstLatenessNs, worstBlockNs;
    };

    struct RoundTrip
    {
        int64_t sentNs;
        double ms;
    };

    std::vector<Glitch> glitches;
    std::vector<RoundTrip> roundTrips; // a click's there and back, on round-trip routes
    int64_t clicksMissed = 0;
    std::vector<Event> events;
    juce::StringArray clients, failures;
    std::map<juce::String, int64_t> armedNs; // per watch
    std::optional<Host> host;                // when the route hosts plug-ins

    // Reads a companion's lines (bm_soak_companion's) into glitches, events and the client table.
    void gather (const juce::StringArray& lines, const juce::String& where, const juce::StringArray& devices);
};

// The machine's load average over one and five minutes.
juce::String loadAverage();

// "12.3 ms"
juce::String millisecondsText (int64_t ns);
