#pragma once

#include "BallisticFollower.h"
#include "BridgeLevels.h"

#include <atomic>

// One block of one channel into its peak follower and the level the editor reads.
inline void measureLevel (BallisticFollower& follower, std::atomic<double>& levelDb, const float* samples,
                          int numSamples) noexcept
{
    levelDb = BridgeLevels::gainToDb (follower.addPeak (BridgeLevels::peak (samples, numSamples)));
}
