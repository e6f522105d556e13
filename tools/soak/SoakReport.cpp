#include "SoakReport.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
// A cause shows up in the counters before its glitch is heard: the glitch travels through
// the rings (up to 6144 samples) and the device's latency first. A stalled watcher times
// what it heard by the device's deadlines, so a stall's counters may also come a little after.
constexpr int64_t causeLookBackNs = 1'500'000'000;
constexpr int64_t causeLookAheadNs = 300'000'000;

// A thread held up less than this is covered by every ring and latency on the way (the
// smallest is the 2048 free slots a primed ring keeps, about 43 ms), so it causes nothing alone.
constexpr double harmlessStallMs = 40.0;

bool couldCauseAGlitch (const SoakFindings::Event& event)
{
    return event.stallMs == 0.0 || event.stallMs >= harmlessStallMs;
}

// What is left when no stage on the way counted anything: the stage the host cannot see.
juce::String byElimination (const SoakFindings::Glitch& glitch, const SoakRoute& route)
{
    if (route.plugins.empty())
        return "the companion's own device threads";

    if (route.roundTrip)
        return "by elimination a plug-in's ring, or a cushion of the companion's loop";

    const auto toDevice = glitch.where.startsWith ("recording");
    const auto hole = glitch.kind == "hole";
    return juce::String ("by elimination the plug-in's ") + (toDevice ? "to-device" : "from-device") + " ring "
           + (hole ? "ran short (its reader played silence)"
                   : "was full (its writer dropped a block) or its resampling restarted");
}

void printStages (const SoakFindings& findings)
{
    std::cout << "\nStages (load average at end " << loadAverage() << "):\n";

    if (const auto& host = findings.host)
        std::cout << "  host thread (" << (host->realTimePriority ? "real-time priority" : "ORDINARY priority, real time refused")
                  << "): " << host->blocks << " blocks, " << host->lateBlocks << " more than a block late, latest start "
                  << millisecondsText (host->worstLatenessNs) << ", slowest block " << millisecondsText (host->worstBlockNs)
                  << ", " << host->longGaps << " gaps over 100 ms" << std::endl;

    for (auto& client : findings.clients)
        std::cout << "  device client " << client << std::endl;

    for (auto& failure : findings.failures)
        std::cout << "  FAILED " << failure << std::endl;
}

juce::String msText (double ms)
{
    return juce::String (ms, 1) + " ms";
}

// min / median / max of a stretch of round trips.
juce::String spread (std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    return msText (ms.front()) + " / " + msText (ms[ms.size() / 2]) + " / " + msText (ms.back());
}

// The round trip over the run: its spread in every ten minutes, and each time it moved.
void printRoundTrips (const SoakFindings& findings, int64_t startNs)
{
    if (findings.roundTrips.empty() && findings.clicksMissed == 0)
        return;

    std::cout << "\nRound trips (a click every 10 s): " << findings.roundTrips.size() << " timed, " << findings.clicksMissed
              << " lost on the way\n";

    if (findings.roundTrips.empty())
        return;

    constexpr int64_t stretchNs = 600'000'000'000;
    std::vector<double> all, stretch;
    auto stretchEnd = startNs + stretchNs;
    const auto printStretch = [&] (int64_t endNs) {
        if (! stretch.empty())
            std::cout << "  to " << juce::String ((double) (endNs - startNs) / 60.0e9, 0).paddedLeft (' ', 3)
                      << " min (min / median / max): " << spread (stretch) << std::endl;
        stretch.clear();
    };

    auto previous = findings.roundTrips.front().ms;
    std::cout << "  at start: " << msText (previous) << std::endl;

    for (auto& trip : findings.roundTrips)
    {
        while (trip.sentNs >= stretchEnd)
        {
            printStretch (stretchEnd);
            stretchEnd += stretchNs;
        }

        // The drift loops hold a ring's fill within a few hundred samples of its target; a move
        // of more than that is a cushion that grew or shrank.
        if (std::abs (trip.ms - previous) > 5.0)
            std::cout << "  at " << juce::String ((double) (trip.sentNs - startNs) / 1.0e9, 0) << " s: " << msText (previous)
                      << " -> " << msText (trip.ms) << std::endl;

        previous = trip.ms;
        all.push_back (trip.ms);
        stretch.push_back (trip.ms);
    }

    printStretch (stretchEnd);
    std::cout << "  the whole run (min / median / max): " << spread (all) << std::endl;
}
} // namespace

int reportSoak (const SoakOptions& options, const SoakFindings& unsorted, int64_t startNs, int64_t endNs)
{
    const auto& route = *options.route;
    auto findings = unsorted;
    std::sort (findings.glitches.begin(), findings.glitches.end(), [] (auto& a, auto& b) { return a.ns < b.ns; });
    std::sort (findings.events.begin(), findings.events.end(), [] (auto& a, auto& b) { return a.ns < b.ns; });
    const auto at = [startNs] (int64_t ns) {
        return juce::String ((double) (ns - startNs) / 1.0e9, 3).paddedLeft (' ', 9) + " s";
    };

    printStages (findings);

    std::cout << "\nEvents counted by the stages:\n";
    for (auto& event : findings.events)
        std::cout << at (event.ns) << "  " << event.stage.paddedRight (' ', 12) << event.text << std::endl;

    // Only what happened once a watch had a steady tone counts.
    std::cout << "\nGlitches heard:\n";
    std::map<juce::String, int> counted;

    for (auto& glitch : findings.glitches)
    {
        const auto armed = findings.armedNs.find (glitch.where);
        const auto afterPriming = armed != findings.armedNs.end() && glitch.ns >= armed->second;

        std::cout << at (glitch.ns) << "  " << glitch.where << ": " << (glitch.kind == "hole" ? "hole" : "phase jump") << ", "
                  << juce::String (glitch.durationMs, 0) << " ms, phase " << juce::String (glitch.shiftDeg, 0) << " deg"
                  << (afterPriming ? "" : " (while priming, not counted)") << std::endl;

        if (! afterPriming)
            continue;

        ++counted[glitch.where];

        // The cause named is the stage whose count that could cause a glitch came nearest it; the
        // others are listed.
        const SoakFindings::Event* nearest = nullptr;
        std::vector<const SoakFindings::Event*> others;

        for (auto& event : findings.events)
        {
            if (event.ns < glitch.ns - causeLookBackNs || event.ns > glitch.ns + causeLookAheadNs)
                continue;

            if (couldCauseAGlitch (event)
                && (nearest == nullptr || std::abs (event.ns - glitch.ns) < std::abs (nearest->ns - glitch.ns)))
                nearest = &event;

            others.push_back (&event);
        }

        if (nearest == nullptr)
            std::cout << "             cause: no stage counted anything that long; " << byElimination (glitch, route)
                      << std::endl;

        for (auto* event : others)
            std::cout << "             " << (event == nearest ? "cause: " : "also:  ") << event->stage << " at "
                      << at (event->ns).trim() << ": " << event->text << std::endl;
    }

    printRoundTrips (findings, startNs);

    std::cout << "\nSummary (" << route.name << ", " << options.rate << " Hz / " << options.block << "):\n";
    auto total = 0;

    for (auto& [where, armedNs] : findings.armedNs)
    {
        const auto watched = (double) (endNs - armedNs) / 1.0e9;
        const auto count = counted[where];
        total += count;
        std::cout << "  " << where << ": " << count << " glitches in " << juce::String (watched, 0)
                  << " s after priming = " << juce::String (count * 3600.0 / std::max (watched, 1.0), 1) << " per hour"
                  << std::endl;
    }

    const auto expectedWatches =
        route.roundTrip ? 1 : (*route.toDevice != 0 ? 1 : 0) + (*route.fromDevice != 0 && ! route.plugins.empty() ? 1 : 0);

    if ((int) findings.armedNs.size() < expectedWatches || ! findings.failures.isEmpty())
    {
        std::cout << "FAIL: a watched tone never became steady, or a companion failed" << std::endl;
        return 1;
    }

    std::cout << (total == 0 ? "PASS: no glitch after priming" : "GLITCHES: " + juce::String (total) + " after priming")
              << std::endl;
    return total == 0 ? 0 : 1;
}
