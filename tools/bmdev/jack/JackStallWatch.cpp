#include "JackStallWatch.h"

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

int64_t JackStallWatch::framesMissed (int64_t nowUs, int numFrames) noexcept
{
    if (windowStartUs < 0 || nowUs < windowStartUs)
        startWindow (nowUs);

    const auto framesDue = (double) (nowUs - windowStartUs) * rate * 1.0e-6;
    const auto owed = framesDue - (double) framesSinceWindowStart;
    int64_t missed = 0;

    if (owed > 2.0 * numFrames)
    {
        if (++periodsOwing >= settlingPeriods)
        {
            missed = std::llround (owed);
            ++stallCount;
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
