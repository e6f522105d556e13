#pragma once

#include "GlitchExcuses.h"

#include <functional>
#include <string>
#include <vector>

// What the environment reported while a test's audio ran, looked at every 100 ms or so: each
// count that went up since the last look (a server's xruns and stalls, a stream's running
// short, the packets jacktrip's queues lacked) is an event that happened between the two looks,
// less how late such a report comes. Each excuses the glitches that start within the window
// the bridge judges its own shortfalls in (StreamCushion::judgingSeconds) after it.
class ReportedFailures
{
public:
    ReportedFailures();

    // A running total to watch, and how late, in seconds, a report of it may come after what it
    // reports (asked when the total moved).
    void watch (const std::string& what, std::function<int()> total, std::function<double()> reportLag);

    // Takes the totals now.
    void look();

    const GlitchExcuses& excuses() const noexcept { return excused; }

    // The steady clock in seconds, as GlitchExcuses and ToneTape take it.
    static double now();

    // The glitches left over once the events excused theirs; a failure's message when there are.
    // pathSeconds: how long audio takes from where the events happen to where it was recorded.
    std::string judge (const std::vector<GlitchExcuses::Glitch>& glitches, double pathSeconds) const;

private:
    struct Watched
    {
        std::string what;
        std::function<int()> total;
        std::function<double()> reportLag;
        int seen;
    };

    GlitchExcuses excused;
    std::vector<Watched> watched;
    double lastLook;
};
