#pragma once

#include "BallisticFollower.h"
#include "BridgeLevels.h"
#include "LevelMeasurement.h"

#include <array>
#include <atomic>
#include <cstddef>

// The two levels a plug-in measures for its meters, in dB, each behind its peak follower: the
// two channels carried, or what goes to and what comes from the device.
class MeasuredLevels
{
public:
    MeasuredLevels() noexcept
    {
        for (auto& level : db)
            level = BridgeLevels::startDb;
    }

    void prepare (double sampleRate) noexcept
    {
        for (auto& follower : followers)
            follower.prepare (sampleRate);
    }

    void measure (size_t index, const float* samples, int numSamples) noexcept
    {
        measureLevel (followers[index], db[index], samples, numSamples);
    }

    // Every channel carried, in order: first, then second.
    void measureChannels (const float* const* channels, size_t numChannels, int numSamples) noexcept
    {
        for (size_t c = 0; c < numChannels && c < db.size(); ++c)
            measure (c, channels[c], numSamples);
    }

    // The meter shows silence at once.
    void showSilence (size_t index) noexcept { db[index] = BridgeLevels::startDb; }

    std::array<std::atomic<double>, 2> db; // what the editor reads

private:
    std::array<BallisticFollower, 2> followers;
};
