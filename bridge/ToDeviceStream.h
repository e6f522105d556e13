#pragma once

#include "CrossThreadRequest.h"
#include "DeviceStream.h"
#include "InjectableClock.h"
#include "LockstepResamplers.h"
#include "ResamplingScratch.h"
#include "RingBufferT.h"
#include "SampleGuard.h"
#include "StreamRules.h"
#include "TrimSmoother.h"
#include "VirtualDeviceFormat.h"
#include "WriteStamp.h"

#include <array>

// The host-to-device direction of a plug-in: the host side writes trimmed blocks at its own
// rate into one ring per channel, the device side resamples them to 48 kHz, its speed ratio
// corrected for the drift between the two clocks. The channels are written and read each on
// its own; priming and the drift are judged on the first channel's ring.
template <size_t numChannels>
class ToDeviceStream final : public DeviceStream
{
public:
    ToDeviceStream()
    {
        for (auto& ring : rings)
            ring.resize (StreamRules::ringCapacity);
    }

    void prepare (int largestBlock, double hostToDeviceRatio, double) override
    {
        toDeviceScratch.setSize ((int) numChannels, largestBlock);
        toDeviceScratch.clear();
        deviceScratch.prepare ((int) numChannels, largestBlock, hostToDeviceRatio);

        ringDiscard.take(); // emptied right here
        for (auto& ring : rings)
            ring.reset();

        resamplers.reset();
        drift.reset();
        hostWrites.reset();
        startingToDeliver = true;
        cyclesShort = 0;
    }

    // Host side: a block larger than the preparation foresaw is not sent.
    bool serves (int numSamples) const noexcept { return numSamples <= toDeviceScratch.getNumSamples(); }

    // Host side: the block times the trim into the scratch (the block stays as it is), then
    // into the rings; a ring without room for the whole block skips it.
    void send (const float* const* block, int numSamples, TrimSmoother& trim) noexcept
    {
        // A stream that is not primed starts its resamplers afresh; the device side does
        // that, since only it runs them.
        if (! primed)
            resamplerReset.raise();

        trim.apply (block, toDeviceScratch.getArrayOfWritePointers(), (int) numChannels, numSamples);

        const auto firstFree = rings[0].availableToWrite();

        for (size_t c = 0; c < numChannels; ++c)
        {
            const auto freeSlots = c == 0 ? firstFree : rings[c].availableToWrite();
            if ((uint64_t) numSamples <= freeSlots)
                rings[c].write (toDeviceScratch.getReadPointer ((int) c), (uint64_t) numSamples);
        }

        if ((uint64_t) numSamples <= firstFree)
            hostWrites.noteWrite (streamClock.now(), numSamples);

        // A ring still waiting to be emptied by the device side does not count as filled.
        if (firstFree <= primingFreeSlots.load (std::memory_order_relaxed) && ! ringDiscard.isPending())
            primed = true;
    }

    // Host side: the trimmed copy of the last block sent.
    const float* const* sentChannels() const noexcept { return toDeviceScratch.getArrayOfReadPointers(); }

    // Any thread but the device's: the rings are emptied by their reader, at its next cycle.
    void emptyRings() noexcept override { ringDiscard.raise(); }

    void startAfresh() noexcept override
    {
        primed = false;
        emptyRings();
    }

    // numSamples device samples into every output, finite and bounded whatever the host sent;
    // outputs the stream does not carry, and all of them while it is not primed, get silence.
    // The device's inputs are not read.
    void deviceCycle (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                      double hostToDeviceRatio) noexcept override
    {
        if (ringDiscard.take())
            for (auto& ring : rings)
                ring.discardAll();

        if (resamplerReset.take())
        {
            resamplers.reset();
            drift.restart();
            startingToDeliver = true;
        }

        const auto delivers = primed && deviceScratch.serves (numSamples, hostToDeviceRatio);
        if (delivers && startingToDeliver)
        {
            dropWhatCrowdsTheRing (rings, (int) (numSamples * hostToDeviceRatio) + hostWrites.lastWriteSize());
            startingToDeliver = false;
        }

        takeCushionMoves();

        // One count serves every channel.
        const auto hostRate = VirtualDeviceFormat::sampleRate * hostToDeviceRatio;
        const auto ratio =
            delivers ? drift.ratioFor (hostToDeviceRatio,
                                       hostWrites.smoothedFill (rings[0].availableToRead(), streamClock.now(), hostRate),
                                       numSamples, VirtualDeviceFormat::sampleRate)
                     : hostToDeviceRatio;
        const auto needed = delivers ? resamplers.countInputs (ratio, numSamples) : 0;

        for (auto c = 0; c < numOutputs; ++c)
        {
            if (outputs[c] == nullptr)
                continue;

            const auto carried = delivers && c < (int) numChannels
                                 && resamplers.pull ((size_t) c, rings[(size_t) c], needed, ratio,
                                                     deviceScratch.fromRing.getWritePointer (c), outputs[c], numSamples);
            if (carried)
                SampleGuard::makeFiniteAndBounded (outputs[c], numSamples);
            else
                juce::FloatVectorOperations::clear (outputs[c], numSamples);

            if (delivers && c == 0)
                noteWhetherShort (carried ? 0 : needed);
        }
    }

    // A host that stops sending (its transport stopped, a bypass of its own) lets the rings run
    // dry; so does a stall longer than the cushion. The drift loop would take the fill that fell
    // for a clock running off, and once the host sends again hold its largest correction for a
    // minute, the direction left with next to no cushion. So rings short for two cycles in a row
    // make the direction prime again, its loop restarting with the correction it held (the fill
    // falls within a fraction of a second, too fast for the loop to have followed it far). A
    // producer that makes up its own stalls (the JACK bridge) turns this off.
    bool primesAgainWhenDry = true;

    std::array<RingBufferT<float>, numChannels> rings; // host side writes, device side reads

private:
    // Device side: a cycle found the rings short by `missing` samples (0: it carried).
    void noteWhetherShort (int missing) noexcept
    {
        if (missing == 0)
        {
            cyclesShort = 0;
            return;
        }

        noteShortfall (missing);

        if (++cyclesShort >= 2 && primesAgainWhenDry)
        {
            primed = false;
            cyclesShort = 0;
            drift.restart();
        }
    }

    juce::AudioBuffer<float> toDeviceScratch;   // host side
    ResamplingScratch deviceScratch;            // device side
    LockstepResamplers<numChannels> resamplers; // run by the device side only

    // The host side asks; the device side, which reads the rings, acts.
    CrossThreadRequest resamplerReset;
    CrossThreadRequest ringDiscard;
    WriteStamp hostWrites;         // the host side stamps, the device side's loop reads
    bool startingToDeliver = true; // device side: the stream primes again, its first turn to come
    int cyclesShort = 0;           // device side: in a row
};
