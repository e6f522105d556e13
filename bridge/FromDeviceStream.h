#pragma once

#include "DeviceStream.h"
#include "InjectableClock.h"
#include "LockstepResamplers.h"
#include "ResamplingScratch.h"
#include "RingBufferT.h"
#include "SampleGuard.h"
#include "StreamRules.h"
#include "VirtualDeviceFormat.h"
#include "WriteStamp.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The device-to-host direction of a plug-in: the device side writes its 48 kHz input into one
// ring per channel while the host runs; the host side resamples it to the host's rate, its
// speed ratio corrected for the drift between the two clocks. The channels are written and
// read each on its own; priming and the drift are judged on the first channel's ring.
template <size_t numChannels>
class FromDeviceStream final : public DeviceStream
{
public:
    FromDeviceStream()
    {
        for (auto& ring : rings)
            ring.resize (StreamRules::ringCapacity);
    }

    void prepare (int largestBlock, double, double deviceToHostRatio) override
    {
        resampledScratch.setSize ((int) numChannels, largestBlock);
        resampledScratch.clear();
        hostScratch.prepare ((int) numChannels, largestBlock, deviceToHostRatio);

        for (auto& ring : rings)
            ring.reset();

        resamplers.reset();
        drift.reset();
        deviceWrites.reset();
    }

    // Host side: whether a block of numSamples at this ratio stays inside the scratch.
    bool serves (int numSamples, double deviceToHostRatio) const noexcept
    {
        return numSamples <= resampledScratch.getNumSamples() && hostScratch.serves (numSamples, deviceToHostRatio);
    }

    // Host side, once in every block it plays: numSamples host samples per channel into the
    // resampled scratch, finite and bounded, silence for a channel whose ring runs short. False
    // while not primed: nothing is taken. From here on the device side may fill the rings.
    bool receive (int numSamples, double deviceToHostRatio) noexcept
    {
        restartIfHostStalled();
        const auto taken = takeFromRings (numSamples, deviceToHostRatio);
        hostActive = true;
        return taken;
    }

    // Host side: what the last receive produced.
    const float* const* received() const noexcept { return resampledScratch.getArrayOfReadPointers(); }

    // Host side (the rings' reader). Whatever the device side counted before, the stream then
    // delivers only once its cushion is waiting again.
    void emptyRings() noexcept override
    {
        for (auto& ring : rings)
            ring.discardAll();

        cushionFound = false;
    }

    // The device's input, while the host runs; a ring without room for the whole cycle skips
    // it. The device's outputs are not written.
    void deviceCycle (const float* const* inputs, int numInputs, float* const*, int, int numSamples, double) noexcept override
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

        if (firstFree >= (uint64_t) numSamples)
            deviceWrites.noteWrite (streamClock.now(), numSamples);

        if (firstFree <= primingFreeSlots.load (std::memory_order_relaxed))
            primed = true;
    }

    // Host side: drops the device samples a host that skipped some of its cycles would have
    // played meanwhile, so that the rings hold what they held before and the drift loop does
    // not take the skipped time for a clock running off.
    void skip (uint64_t deviceSamples) noexcept
    {
        for (auto& ring : rings)
            ring.discard (deviceSamples);
    }

    // Host side: the device side stops filling, and the stream primes again from empty rings
    // (as after a stalled host, or for a new device).
    void startOver() noexcept
    {
        hostActive = false;
        primed = false;
        emptyRings();
        resamplers.reset();
        drift.restart();
    }

    void startAfresh() noexcept override { startOver(); }

    std::atomic<bool> hostActive { false }; // blocks arrive; the device side may fill the rings

    std::array<RingBufferT<float>, numChannels> rings; // device side writes, host side reads

private:
    // After a gap of more than 100 ms between blocks the stream starts over from empty rings.
    void restartIfHostStalled() noexcept
    {
        const auto now = stallClock.now();

        if (now - lastBlockTimeMs >= StreamRules::stalledHostMs)
            startOver();

        lastBlockTimeMs = now;
    }

    bool takeFromRings (int numSamples, double deviceToHostRatio) noexcept
    {
        if (! primed)
        {
            // Starts from a clean state once the stream primes.
            resamplers.reset();
            drift.restart();
            cushionFound = false;
            return false;
        }

        // The device side may have judged its priming on a count it took just before the rings
        // were emptied here (a stalled host, a reset): the stream delivers once the cushion it
        // primes on is really waiting, and primes again otherwise.
        if (! cushionFound)
        {
            if (rings[0].availableToRead() < (uint64_t) cushion())
            {
                primed = false;
                resamplers.reset();
                drift.restart();
                return false;
            }

            cushionFound = true;
            dropWhatCrowdsTheRing (rings, (int) (numSamples * deviceToHostRatio) + deviceWrites.lastWriteSize());
        }

        takeCushionMoves();

        // One count serves every channel.
        const auto hostRate = VirtualDeviceFormat::sampleRate / deviceToHostRatio;
        const auto fill =
            deviceWrites.smoothedFill (rings[0].availableToRead(), streamClock.now(), VirtualDeviceFormat::sampleRate);
        const auto ratio = drift.ratioFor (deviceToHostRatio, fill, numSamples, hostRate);
        const auto needed = resamplers.countInputs (ratio, numSamples);

        for (size_t c = 0; c < numChannels; ++c)
        {
            auto* destination = resampledScratch.getWritePointer ((int) c);
            if (resamplers.pull (c, rings[c], needed, ratio, hostScratch.fromRing.getWritePointer ((int) c), destination,
                                 numSamples))
                SampleGuard::makeFiniteAndBounded (destination, numSamples); // whatever another program wrote
            else
            {
                juce::FloatVectorOperations::clear (destination, numSamples);
                if (c == 0)
                    noteShortfall (needed);
            }
        }

        return true;
    }

    juce::AudioBuffer<float> resampledScratch;  // host side
    ResamplingScratch hostScratch;              // host side
    LockstepResamplers<numChannels> resamplers; // run by the host side only
    bool cushionFound = false;                  // host side: since the stream last primed
    WriteStamp deviceWrites;                    // the device side stamps, the host side's loop reads

    // The build time: the first block always sees a long gap.
    juce::int64 lastBlockTimeMs = juce::Time::getCompilationDate().toMilliseconds();
};
