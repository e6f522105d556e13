#pragma once

#include <cstdint>

// Tells from the times JACK's periods start (on the system's clock, as the process thread sees
// them) when the server stalled and passed over periods it never calls again, as JACK's dummy
// backend and any server after an xrun do. The devices' clock went on meanwhile: the bridge
// then keeps its rings where they were, so that a stall is a hole, not a drift to correct.
//
// A period that comes late and is made up by the next ones quickly (a client woken late) is
// not a stall; nor is a clock that runs a little off the system's: frames are counted over
// windows of about a second, and only a whole two periods owed for a while counts. What the
// server's own frame counter says settles it: PipeWire may call a client late for many periods
// and make every one of them up, its counter going on period by period, and jackd's counter
// moves on by what it passed over. A stall is never larger than the counter's jumps since the
// last one.
class JackStallWatch
{
public:
    explicit JackStallWatch (double sampleRate) : rate (sampleRate) {}

    // Once a period, at its start (cycleFrames: JACK's frame counter at it, as
    // jack_get_cycle_times gives it): the frames JACK's clock passed over, once they are sure,
    // else zero. Real-time safe.
    int64_t framesMissed (int64_t nowUs, int numFrames, uint32_t cycleFrames) noexcept;

    uint32_t stalls() const noexcept { return stallCount; }

    // Times a period came at least a whole period late (more than two after the one before),
    // stall or not, made up for or not.
    uint32_t lateWakes() const noexcept { return lateWakeCount; }

    // Periods the frames owed must stay owed before they count: about 40 ms at 256 frames.
    static constexpr int settlingPeriods = 8;

private:
    void startWindow (int64_t nowUs) noexcept;

    const double rate;
    int64_t windowStartUs = -1;
    int64_t framesSinceWindowStart = 0;
    int periodsOwing = 0;
    uint32_t stallCount = 0;
    uint32_t lateWakeCount = 0;
    int64_t lastStartUs = -1;

    bool counting = false;
    uint32_t nextCycleFrames = 0;
    int64_t counterJumps = 0; // frames JACK's counter moved on beyond its periods, since the last stall
};
