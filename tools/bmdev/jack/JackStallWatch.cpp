#include "JackStallWatch.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int64_t windowUs = 1'000'000;
}

void JackStallWatch::startWindow (int64_t nowUs) noexcept
{
    windowStartUs = nowUs;
    framesSinceWindowStart = 0;
    periodsOwing = 0;
}

int64_t JackStallWatch::framesMissed (int64_t nowUs, int numFrames, uint32_t cycleFrames) noexcept
{
    // The counter wraps; a step back (a counter set again) cancels what it jumped before.
    if (counting)
        counterJumps = std::max<int64_t> (0, counterJumps + (int32_t) (cycleFrames - nextCycleFrames));

    counting = true;
    nextCycleFrames = cycleFrames + (uint32_t) numFrames;

    // A period that starts more than two periods after the one before came at least one late.
    if (lastStartUs >= 0 && (double) (nowUs - lastStartUs) > 2.0e6 * numFrames / rate)
        ++lateWakeCount;
    lastStartUs = nowUs;

    if (windowStartUs < 0 || nowUs < windowStartUs)
        startWindow (nowUs);

    const auto framesDue = (double) (nowUs - windowStartUs) * rate * 1.0e-6;
    const auto owed = framesDue - (double) framesSinceWindowStart;
    int64_t missed = 0;

    if (owed > 2.0 * numFrames)
    {
        if (++periodsOwing >= settlingPeriods)
        {
            missed = std::min<int64_t> (std::llround (owed), counterJumps);
            counterJumps = 0;
            stallCount += missed > 0 ? 1 : 0;
            startWindow (nowUs);
        }
    }
    else
    {
        periodsOwing = 0;

        if (nowUs - windowStartUs >= windowUs)
            startWindow (nowUs);
    }

    framesSinceWindowStart += numFrames;
    return missed;
}
