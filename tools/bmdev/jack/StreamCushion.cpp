/*
 * Turns one stream's running count of missing samples into moves of its cushion. Each update books
 * new shortfalls, judges them together after half a second and grows only when no server failure
 * lies close by; otherwise a long clean stretch earns a shrink. Growth, shrinking and a raised
 * floor go through moveTo(), which bounds the size and returns the move really made.
 */
#include "StreamCushion.h"

#include <algorithm>

namespace
{
// A shrink step: a quarter of what stands above the floor, at least this many samples.
constexpr int smallestShrink = 16;
} // namespace

StreamCushion::StreamCushion (int floorSamples, int fixedSamples) noexcept
    : floor (std::min (floorSamples, largestCushion))
    , fixed (fixedSamples > 0)
    , current (fixed ? fixedSamples : floor)
    , largestSeen (current)
{}

int StreamCushion::update (uint64_t shortSamples, bool serverFailed, double nowSeconds) noexcept
{
    if (lastChange < 0.0)
        lastChange = nowSeconds;

    if (serverFailed)
        lastServerFailure = nowSeconds;

    if (shortSamples > shortSeen)
    {
        shortPending += shortSamples - shortSeen;
        if (pendingSince < 0.0)
            pendingSince = nowSeconds;
    }
    shortSeen = shortSamples;

    if (fixed)
        return 0;

    if (pendingSince >= 0.0)
    {
        if (nowSeconds - pendingSince < judgingSeconds)
            return 0;

        // A shortfall first seen at 10.0 s is judged from 10.5 s on; a server failure at 9.5 s or
        // later clears the stream of it.
        const auto own = lastServerFailure < pendingSince - judgingSeconds;
        const auto missing = (int) std::min<uint64_t> (shortPending, largestGrowth);
        shortPending = 0;
        pendingSince = -1.0;
        lastChange = nowSeconds;

        if (! own)
            return 0;

        ++growthCount;
        return moveTo (current + missing);
    }

    if (nowSeconds - lastChange >= cleanSeconds && current > floor)
    {
        lastChange = nowSeconds;
        // With floor 1000 and current 1400 the step is 100; at 1010 the least step of 16 is
        // clamped to 10.
        return moveTo (current - std::max (smallestShrink, (current - floor) / 4));
    }

    return 0;
}

int StreamCushion::setFloor (int floorSamples) noexcept
{
    floor = std::min (floorSamples, largestCushion);
    return fixed || current >= floor ? 0 : moveTo (floor);
}

int StreamCushion::moveTo (int samples) noexcept
{
    const auto before = current;
    current = std::clamp (samples, floor, largestCushion);
    largestSeen = std::max (largestSeen, current);
    return current - before;
}
