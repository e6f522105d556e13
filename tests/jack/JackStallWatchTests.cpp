// Telling a stalled JACK server (periods passed over for good) from a late client or a clock
// a little off, from the times the periods start and the server's frame counter at each.
#include "JackStallWatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int period = 256;
constexpr double periodUs = period * 1.0e6 / rate;

struct Run
{
    int64_t missed = 0;
    uint32_t stalls = 0, lateWakes = 0;
};

// A server that counts every period it calls and nothing else.
uint32_t everyPeriodCounted (int index)
{
    return (uint32_t) (index * period);
}

// Calls the watch at each start time that startOf gives for period index 0, 1, 2, …, with the
// server's frame counter that framesAt gives.
Run watch (int periods, const std::function<double (int)>& startOf,
           const std::function<uint32_t (int)>& framesAt = everyPeriodCounted)
{
    JackStallWatch stallWatch (rate);
    Run run;

    for (int index = 0; index < periods; ++index)
        run.missed += stallWatch.framesMissed ((int64_t) startOf (index), period, framesAt (index));

    run.stalls = stallWatch.stalls();
    run.lateWakes = stallWatch.lateWakes();
    return run;
}

TEST (JackStallWatch, NeitherJitterNorAClockOffTheSystemsIsAStall)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> jitter (-1000.0, 1000.0);

    const auto jittery = watch (20000, [&] (int index) { return index * periodUs + jitter (random); });
    const auto slow = watch (20000, [] (int index) { return index * periodUs * 1.002; });
    const auto fast = watch (20000, [] (int index) { return index * periodUs * 0.998; });

    EXPECT_EQ (jittery.stalls, 0u);
    EXPECT_EQ (slow.stalls, 0u);
    EXPECT_EQ (fast.stalls, 0u);
    EXPECT_EQ (jittery.lateWakes + slow.lateWakes + fast.lateWakes, 0u);
}

TEST (JackStallWatch, APeriodCalledLateAndMadeUpForIsNotAStall)
{
    // Period 1000 comes five periods late; the five after it come at once.
    const auto run = watch (3000, [] (int index) { return index >= 1000 && index < 1005 ? 1005 * periodUs : index * periodUs; });

    EXPECT_EQ (run.stalls, 0u);
    EXPECT_EQ (run.missed, 0);
    EXPECT_EQ (run.lateWakes, 1u); // what a reader of the bridge's audio may have heard as a hole
}

// PipeWire under load: a period comes six periods late and the next ones catch up slowly, at
// 0.8 periods apart, every one of them counted.
TEST (JackStallWatch, ALongCatchingUpThatTheServerCountsIsNotAStall)
{
    const auto run = watch (3000, [] (int index) {
        return index < 1000 ? index * periodUs : std::max (index * periodUs, (1006 + 0.8 * (index - 1000)) * periodUs);
    });

    EXPECT_EQ (run.stalls, 0u);
    EXPECT_EQ (run.missed, 0);
}

TEST (JackStallWatch, PeriodsPassedOverForGoodAreReportedOnce)
{
    // From period 1000 on, everything comes twenty periods later than it would have, and the
    // server's counter says so.
    const auto passedOver = [] (int index) { return index + (index >= 1000 ? 20 : 0); };
    const auto run = watch (
        3000, [&] (int index) { return passedOver (index) * periodUs; },
        [&] (int index) { return (uint32_t) (passedOver (index) * period); });

    EXPECT_EQ (run.stalls, 1u);
    EXPECT_NEAR ((double) run.missed, 20.0 * period, 1.0);
}

TEST (JackStallWatch, ManySmallLossesAddUpToWhatWasLost)
{
    // A dummy server under load: 1 ms lost at every tenth period, 3.75 % of the time, its
    // counter following its clock.
    const auto run = watch (
        20000, [] (int index) { return index * periodUs + (index / 10) * 1000.0; },
        [] (int index) { return (uint32_t) (index * period + (index / 10) * 48); });
    const auto lostFrames = (20000 / 10) * 1000.0e-6 * rate;

    EXPECT_GT (run.stalls, 0u);
    EXPECT_NEAR ((double) run.missed, lostFrames, lostFrames * 0.05);
}
} // namespace
