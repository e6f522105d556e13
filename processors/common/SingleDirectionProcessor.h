#pragma once

#include "BallisticFollower.h"
#include "BridgeEngine.h"
#include "TrimSmoother.h"

#include <atomic>

// What the four plug-ins that carry audio one way share: one trim, one toggle ("bypass" or
// "autoMute"), and the levels of the channels carried. The steps of their blocks are those of
// their direction (ToDeviceProcessor, FromDeviceProcessor).
class SingleDirectionProcessor : public BridgeEngine
{
public:
    TrimSmoother trimSmoothed;

    std::atomic<double> firstLevelDb;
    std::atomic<double> secondLevelDb; // stereo plug-ins only

protected:
    SingleDirectionProcessor (const PluginSettings& settings, WorkingInstanceRule& workingInstances);

    // Every channel carried, in order: first, then second.
    void measureLevels (const float* const* channels, int numSamples) noexcept;

    // A block without every channel carried is left alone.
    bool carriesEveryChannel (const juce::AudioBuffer<float>& buffer) const noexcept
    {
        return buffer.getNumChannels() >= carriedChannels;
    }

    const int carriedChannels;

private:
    BallisticFollower firstLevelFollower;
    BallisticFollower secondLevelFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleDirectionProcessor)
};
