/*
 * Keeps the reported events as time spans and sorts a list of glitches against them. The spans are
 * gathered with add() first; unexcused() then drops each glitch that one of the extended spans
 * covers, and the two describe() functions turn events or glitches into lines of text.
 */
#include "GlitchExcuses.h"

#include <algorithm>
#include <cstdio>

GlitchExcuses::GlitchExcuses (double windowSeconds) : window (windowSeconds) {}

void GlitchExcuses::add (double earliestSeconds, double latestSeconds, const std::string& what)
{
    // A latest time before the earliest is raised to it, so a span never ends before it starts.
    reported.push_back ({ earliestSeconds, std::max (earliestSeconds, latestSeconds), what });
}

bool GlitchExcuses::excuses (double glitchSeconds, double pathSeconds) const
{
    return std::any_of (reported.begin(), reported.end(), [&] (const Event& event) {
        // Both ends count, and only the end moves with the path. With a window of 0.5 and a path
        // of 0.1, an event from 2.0 to 2.2 excuses glitches from 2.0 to 2.8 s.
        return glitchSeconds >= event.earliest && glitchSeconds <= event.latest + pathSeconds + window;
    });
}

std::vector<GlitchExcuses::Glitch> GlitchExcuses::unexcused (const std::vector<Glitch>& glitches, double pathSeconds) const
{
    std::vector<Glitch> left;
    std::copy_if (glitches.begin(), glitches.end(), std::back_inserter (left),
                  [&] (const Glitch& glitch) { return ! excuses (glitch.seconds, pathSeconds); });
    return left;
}

std::string GlitchExcuses::describe() const
{
    std::string text;
    char line[160];

    for (auto& event : reported)
    {
        std::snprintf (line, sizeof (line), "%s between %.3f and %.3f s\n", event.what.c_str(), event.earliest, event.latest);
        text += line;
    }

    return text.empty() ? "no event reported\n" : text;
}

std::string describe (const std::vector<GlitchExcuses::Glitch>& glitches)
{
    std::string text;
    char line[40];

    for (auto& glitch : glitches)
    {
        std::snprintf (line, sizeof (line), "%.3f s: ", glitch.seconds);
        text += line + glitch.text + "\n";
    }

    return text;
}
