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
    // windowSeconds: how long after an event a glitch is still its. pathSeconds: how long audio
    // takes from where the events happen to where the glitches are heard.
    explicit GlitchExcuses (double windowSeconds, double pathSeconds = 0.0);

    void add (double earliestSeconds, double latestSeconds, const std::string& what);

    struct Glitch
    {
        double seconds;   // when it started, where it was heard
        std::string text; // what it was, for the report
    };

    // The glitches no event excuses, in their order.
    std::vector<Glitch> unexcused (const std::vector<Glitch>& glitches) const;

    int events() const noexcept { return (int) reported.size(); }

    // Every event, one a line, for a failure's message.
    std::string describe() const;

private:
    struct Event
    {
        double earliest, latest;
        std::string what;
    };

    bool excuses (double glitchSeconds) const;

    const double window, path;
    std::vector<Event> reported;
};

// The glitches, one a line.
std::string describe (const std::vector<GlitchExcuses::Glitch>& glitches);
