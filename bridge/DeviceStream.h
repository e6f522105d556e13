#pragma once

#include "DriftCorrection.h"
#include "StreamRules.h"

#include <algorithm>
#include <atomic>

// One direction of a plug-in's audio between the host and its device, as the processor drives
// it outside the host's blocks: preparation, emptying and the device's cycles. What the host
// side does within a block is each direction's own (ToDeviceStream, FromDeviceStream).
class DeviceStream
{
public:
    virtual ~DeviceStream() = default;

    // Preparation, while the device side rests: scratch for host blocks up to largestBlock at
    // these ratios, empty rings.
    virtual void prepare (int largestBlock, double hostToDeviceRatio, double deviceToHostRatio) = 0;

    // Drops everything waiting in the rings.
    virtual void emptyRings() noexcept = 0;

    // Host side, for a device just opened: nothing an earlier device left in the rings reaches
    // the new one or the host, and the stream primes again.
    virtual void startAfresh() noexcept = 0;

    // Device side: one cycle of numSamples frames at 48 kHz. A stream towards the device fills
    // the device's outputs, a stream from it takes the device's inputs.
    virtual void deviceCycle (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int numSamples,
                              double hostToDeviceRatio) noexcept = 0;

    // The drift loop of the side that resamples, read on that side or once it stopped.
    const DriftCorrection& driftCorrection() const noexcept { return drift; }

    // Preparation: the samples the direction primes to before it delivers, and the drift loop
    // holds; the plug-ins keep StreamRules' cushion.
    void setCushion (int samples) noexcept
    {
        const auto cushion = std::clamp (samples, 1, StreamRules::ringCapacity - 1);
        primingFreeSlots.store ((uint64_t) (StreamRules::ringCapacity - cushion));
        drift.followCushion (cushion);
    }

    int cushion() const noexcept { return StreamRules::ringCapacity - (int) primingFreeSlots.load(); }

    // Any thread, while the direction runs: the cushion grows or shrinks by this many samples,
    // and the drift loop's target with it (see DriftCorrection::moveTarget), at the consuming
    // side's next cycle.
    void moveCushion (int samples) noexcept
    {
        const auto moved = std::clamp (cushion() + samples, 1, StreamRules::ringCapacity - 1);
        pendingTargetMove.fetch_add (moved - cushion());
        primingFreeSlots.store ((uint64_t) (StreamRules::ringCapacity - moved));
    }

    // Any thread, while the direction runs: the blocks of one side changed length, so that the
    // fill settles at another level; the drift loop finds its target again at the consuming
    // side's next cycle (see DriftCorrection::findTargetAgain).
    void blocksChanged() noexcept { targetToFindAgain.store (true, std::memory_order_relaxed); }

    // Samples the consuming side found missing from the rings while it delivered: each time it
    // did, it made silence and took nothing, so that the rings now hold that much more.
    uint64_t shortSamples() const noexcept { return shortfall.load (std::memory_order_relaxed); }

    std::atomic<bool> primed { false }; // the consumer may take from the rings

protected:
    // The consuming side, before its drift loop runs.
    void takeCushionMoves() noexcept
    {
        if (targetToFindAgain.exchange (false, std::memory_order_relaxed))
            drift.findTargetAgain();

        if (const auto move = pendingTargetMove.exchange (0, std::memory_order_relaxed); move != 0)
        {
            drift.followCushion (cushion());
            drift.moveTarget (move);
        }
    }

    // The consuming side, as the direction starts delivering. The producer went on writing past
    // the cushion until this first turn came, and the ring would run that much fuller for good.
    // Where one turn takes a large share of the ring (a host rate far above the device's, large
    // blocks), the producer's next blocks would then find no room and be lost in mid-stream. So
    // the ring keeps roomToKeep free (a turn's take and a producer's block) as long as the
    // cushion stays waiting: the oldest samples beyond are dropped, before anything was heard.
    template <typename Rings>
    void dropWhatCrowdsTheRing (Rings& rings, int roomToKeep) noexcept
    {
        const auto waiting = rings[0].availableToRead();
        const auto kept = (uint64_t) std::max (cushion(), StreamRules::ringCapacity - roomToKeep);
        if (waiting <= kept)
            return;

        for (auto& ring : rings)
            ring.discard (waiting - kept);
    }

    // The consuming side: the rings held fewer samples than a cycle needs.
    void noteShortfall (int samples) noexcept { shortfall.fetch_add ((uint64_t) samples, std::memory_order_relaxed); }

    // The producer primes the direction once it finds no more free slots than this.
    std::atomic<uint64_t> primingFreeSlots { StreamRules::primingFreeSlots };

    DriftCorrection drift; // run by the side that resamples, only

private:
    std::atomic<int> pendingTargetMove { 0 };
    std::atomic<bool> targetToFindAgain { false };
    std::atomic<uint64_t> shortfall { 0 };
};
