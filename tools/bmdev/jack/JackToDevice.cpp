#include "JackToDevice.h"

JackToDevice::JackToDevice (const juce::String& deviceName, const Timing& timing, int largestPeriod)
    : JackDeviceLink (deviceName, timing, timing.jackRate)
    , jackToDeviceRatio (timing.jackRate / VirtualDeviceFormat::sampleRate)
{
    unityGain.reset (timing.jackRate);
    silence.setSize (VirtualDeviceFormat::numChannels, largestPeriod);
    silence.clear();
    stream.prepare (juce::jmax (largestPeriod, VirtualDeviceFormat::largestBufferSize), jackToDeviceRatio,
                    VirtualDeviceFormat::sampleRate / timing.jackRate);
    stream.primesAgainWhenDry = false; // a stall is made up with silence of its length (makeUpFor)
    startCushion();
}

JackToDevice::~JackToDevice()
{
    closeDevice(); // its I/O thread runs this link's stream
}

void JackToDevice::startOver() noexcept
{
    // Whatever waited for the last device is dropped, and the stream primes again.
    stream.primed = false;
    stream.emptyRings();
}

void JackToDevice::carry (float* const* ports, int numFrames) noexcept
{
    if (stream.serves (numFrames))
        stream.send (ports, numFrames, unityGain);

    shortSeen = stream.shortSamples();
}

void JackToDevice::makeUpFor (int missedFrames) noexcept
{
    // Silence for what JACK did not play; a stall longer than the rings hold starts over.
    if (missedFrames >= StreamRules::ringCapacity - stream.cushion())
    {
        startOver();
        return;
    }

    // The device took nothing while the rings ran short during the stall: that much of it is
    // made up already.
    const auto ranShort = (int) std::min<uint64_t> (stream.shortSamples() - shortSeen, (uint64_t) missedFrames);

    for (auto left = missedFrames - ranShort; left > 0;)
    {
        const auto chunk = juce::jmin (left, silence.getNumSamples());
        if (stream.serves (chunk))
            stream.send (silence.getArrayOfReadPointers(), chunk, unityGain);
        left -= chunk;
    }
}

void JackToDevice::deviceCycle (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                int numFrames) noexcept
{
    stream.deviceCycle (inputs, numInputs, outputs, numOutputs, numFrames, jackToDeviceRatio);
    correction.store (stream.driftCorrection().correction(), std::memory_order_relaxed);
}
