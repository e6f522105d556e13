#pragma once

#include "DriftCorrection.h"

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

    std::atomic<bool> primed { false }; // the consumer may take from the rings

protected:
    DriftCorrection drift; // run by the side that resamples, only
};
