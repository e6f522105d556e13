#pragma once

#include <string>
#include <vector>

// The holes and jumps a test forgives because the environment made them. Each event the
// machine reported (a server's xrun or stall, a stream running short on a busy machine,
// packets a network queue lacked) excuses every glitch that starts within a window after it,
// however many that one event caused; any other glitch is the suite's. Times are seconds on the
// system's steady clock. An event seen only between two looks at a report is known as that
// span, and its window runs from the span's start to the window's length after its end.
class GlitchExcuses
{
public:
    // windowSeconds: how long after an event a glitch is still its.
    explicit GlitchExcuses (double windowSeconds);

    void add (double earliestSeconds, double latestSeconds, const std::string& what);

    struct Glitch
    {
        double seconds;              // when it started, where it was heard
        std::string text;            // what it was, for the report
        double lastingSeconds = 0.0; // how long it went on
    };

    // The glitches no event excuses, in their order. pathSeconds: how long audio takes from where
    // the events happen to where the glitches were heard; an event's window moves on by it.
    std::vector<Glitch> unexcused (const std::vector<Glitch>& glitches, double pathSeconds = 0.0) const;

    int events() const noexcept { return (int) reported.size(); }

    // Every event, one a line, for a failure's message.
    std::string describe() const;

private:
    struct Event
    {
        double earliest, latest;
        std::string what;
    };

    bool excuses (double glitchSeconds, double pathSeconds) const;

    const double window;
    std::vector<Event> reported;
};

// The glitches, one a line.
std::string describe (const std::vector<GlitchExcuses::Glitch>& glitches);
