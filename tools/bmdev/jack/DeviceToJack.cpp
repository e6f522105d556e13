#include "DeviceToJack.h"

#include <cmath>

DeviceToJack::DeviceToJack (const juce::String& deviceName, const Timing& timing, int largestPeriod)
    : JackDeviceLink (deviceName, timing, VirtualDeviceFormat::sampleRate)
    , jackToDeviceRatio (timing.jackRate / VirtualDeviceFormat::sampleRate)
    , deviceToJackRatio (VirtualDeviceFormat::sampleRate / timing.jackRate)
{
    stream.prepare (juce::jmax (largestPeriod, VirtualDeviceFormat::largestBufferSize), jackToDeviceRatio, deviceToJackRatio);
    startCushion();
}

DeviceToJack::~DeviceToJack()
{
    closeDevice(); // its I/O thread runs this link's stream
}

void DeviceToJack::carry (float* const* ports, int numFrames) noexcept
{
    const auto received = stream.serves (numFrames, deviceToJackRatio) && stream.receive (numFrames, deviceToJackRatio);

    for (int channel = 0; channel < VirtualDeviceFormat::numChannels; ++channel)
    {
        if (received)
            juce::FloatVectorOperations::copy (ports[channel], stream.received()[channel], numFrames);
        else
            juce::FloatVectorOperations::clear (ports[channel], numFrames);
    }

    correction.store (stream.driftCorrection().correction(), std::memory_order_relaxed);
}

void DeviceToJack::makeUpFor (int missedFrames) noexcept
{
    // What JACK would have taken meanwhile is dropped. A stall long enough for the stream to
    // take JACK for a stopped host starts it over anyway, at its next receive.
    stream.skip ((uint64_t) std::lround (missedFrames * deviceToJackRatio));
}

void DeviceToJack::deviceCycle (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                int numFrames) noexcept
{
    stream.deviceCycle (inputs, numInputs, outputs, numOutputs, numFrames, jackToDeviceRatio);
}
