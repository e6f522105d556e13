#pragma once

#include <algorithm>

// Peak follower behind a level meter: rises at once to a louder block peak and falls
// back by a fixed share of the gap once per block, so faster hosts fall as fast per second.
struct BallisticFollower
{
    float level = 0.0f;
    float releaseCoefficient = 6.0f / 7.0f;
    int divisor = 6;

    // The release depends on how many blocks a second the host's rate gives.
    void prepare (double sampleRate) noexcept
    {
        divisor = (int) (sampleRate / 8000.0);
        releaseCoefficient = (float) divisor / (float) (1 + divisor);
    }

    // One block's peak; returns the new level. A peak that is not finite measures nothing: the
    // level falls as after a silent block, and never sticks at infinity or NaN.
    float addPeak (float peak) noexcept
    {
        peak = peak - peak == 0.0f ? peak : 0.0f;
        level = peak > level ? peak : peak + releaseCoefficient * (level - peak);
        return level;
    }
};
