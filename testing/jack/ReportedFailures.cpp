/*
 * Turns rises in watched counters into time spans that excuse audio glitches. watch() notes a
 * counter's starting value, look() records what was added since, and judge() lists the glitches no
 * span accounts for. Looks must come regularly while the audio runs, as a longer gap between them
 * widens the span.
 */
#include "ReportedFailures.h"

#include "StreamCushion.h"

#include <chrono>

ReportedFailures::ReportedFailures() : excused (StreamCushion::judgingSeconds), lastLook (now()) {}

double ReportedFailures::now()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ReportedFailures::watch (const std::string& what, std::function<int()> total, std::function<double()> reportLag)
{
    const auto seen = total();
    watched.push_back ({ what, std::move (total), std::move (reportLag), seen });
}

void ReportedFailures::look()
{
    const auto time = now();

    for (auto& each : watched)
    {
        const auto total = each.total();
        // With 3 seen and 5 now, looks at 10.0 s and 10.1 s and a lag of 1 s, this adds "2 xruns"
        // from 9.0 s to 10.1 s.
        if (total > each.seen)
            excused.add (lastLook - each.reportLag(), time, std::to_string (total - each.seen) + " " + each.what);
        // Also taken when the total fell, so that counting resumes from the lower value.
        each.seen = total;
    }

    lastLook = time;
}

std::string ReportedFailures::judge (const std::vector<GlitchExcuses::Glitch>& glitches, double pathSeconds) const
{
    const auto left = excused.unexcused (glitches, pathSeconds);

    if (left.empty())
        return {};

    return std::to_string (left.size()) + " of " + std::to_string (glitches.size())
           + " glitches not after any event the environment reported:\n" + describe (left) + "the events:\n" + excused.describe();
}
