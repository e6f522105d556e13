#pragma once

#include "ResamplerTwins.h"
#include "ResamplingScratch.h"
#include "RingBufferT.h"
#include "StreamRules.h"
#include "WallClock.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The device-to-host direction of a plug-in: the device side writes its 48 kHz input into one
// ring per channel while the host runs; the host side resamples it to the host's rate. The
// channels are written and read each on its own; priming is judged on the first channel's ring.
template <size_t numChannels>
class FromDeviceStream
{
public:
    FromDeviceStream()
    {
        for (auto& ring : rings)
            ring.resize (StreamRules::ringCapacity);
    }

    // Preparation, while the device side rests: scratch for host blocks up to largestBlock,
    // empty rings.
    void prepare (int largestBlock, double deviceToHostRatio)
    {
        resampledScratch.setSize ((int) numChannels, largestBlock);
        resampledScratch.clear();
        hostScratch.prepare ((int) numChannels, largestBlock, deviceToHostRatio);

        for (auto& ring : rings)
            ring.reset();
    }

    // Host side: whether a block of numSamples at this ratio stays inside the scratch.
    bool serves (int numSamples, double deviceToHostRatio) const noexcept
    {
        return numSamples <= resampledScratch.getNumSamples() && hostScratch.serves (numSamples, deviceToHostRatio);
    }

    // Host side, every block: after a gap of more than 100 ms the stream starts over from
    // empty rings.
    void restartIfHostStalled() noexcept
    {
        const auto now = WallClock::nowMs();

        if (now - lastBlockTimeMs >= StreamRules::stalledHostMs)
        {
            hostActive = false;
            primed = false;
            emptyRings();
            resamplers.reset();
        }

        lastBlockTimeMs = now;
    }

    // Host side: numSamples host samples per channel into the resampled scratch, silence
    // for a channel whose ring runs short. False while not primed: nothing is taken.
    bool receive (int numSamples, double deviceToHostRatio) noexcept
    {
        if (! primed)
        {
            // Starts from a clean state once the stream primes.
            resamplers.reset();
            return false;
        }

        // One counting pass serves every channel.
        const auto needed = resamplers.countInputs (deviceToHostRatio, hostScratch.counting.getWritePointer (0), numSamples);

        for (size_t c = 0; c < numChannels; ++c)
        {
            auto* destination = resampledScratch.getWritePointer ((int) c);
            if (! resamplers.pull (c, rings[c], needed, deviceToHostRatio, hostScratch.fromRing.getWritePointer ((int) c),
                                   destination, numSamples))
                juce::FloatVectorOperations::clear (destination, numSamples);
        }

        return true;
    }

    // Host side: what the last receive produced.
    const float* const* received() const noexcept { return resampledScratch.getArrayOfReadPointers(); }

    // Host side (the rings' reader): drops everything waiting.
    void emptyRings() noexcept
    {
        for (auto& ring : rings)
            ring.discardAll();
    }

    // Device side: the device's input, while the host runs; a ring without room for the
    // whole call skips it.
    void capture (const float* const* inputs, int numInputs, int numSamples) noexcept
    {
        if (! hostActive)
            return;

        const auto firstFree = rings[0].availableToWrite();

        for (size_t c = 0; c < numChannels && (int) c < numInputs; ++c)
        {
            const auto freeSlots = c == 0 ? firstFree : rings[c].availableToWrite();
            if (inputs[c] != nullptr && freeSlots >= (uint64_t) numSamples)
                rings[c].write (inputs[c], (uint64_t) numSamples);
        }

        if (firstFree <= StreamRules::primingFreeSlots)
            primed = true;
    }

    std::atomic<bool> primed { false };     // the host side may take from the rings
    std::atomic<bool> hostActive { false }; // blocks arrive; the device side may fill the rings

    std::array<RingBufferT<float>, numChannels> rings; // device side writes, host side reads

private:
    juce::AudioBuffer<float> resampledScratch; // host side
    ResamplingScratch hostScratch;             // host side
    ResamplerTwins<numChannels> resamplers;    // run by the host side only

    // The build time: the first block always sees a long gap.
    juce::int64 lastBlockTimeMs = juce::Time::getCompilationDate().toMilliseconds();
};
