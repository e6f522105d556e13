#pragma once

#include "JackDeviceLink.h"
#include "ToDeviceStream.h"
#include "TrimSmoother.h"
#include "VirtualDeviceFormat.h"

// A "From" device on JACK ports: what JACK plays into them reaches the host.
class JackToDevice final : public JackDeviceLink
{
public:
    // largestPeriod: the longest JACK period carried; a longer one is not sent.
    JackToDevice (const juce::String& deviceName, const Timing& timing, int largestPeriod);
    ~JackToDevice() override;

    bool carriesToJack() const noexcept override { return false; }

private:
    DeviceStream& deviceStream() noexcept override { return stream; }
    void startOver() noexcept override;
    void carry (float* const* ports, int numFrames) noexcept override;
    void makeUpFor (int missedFrames) noexcept override;
    void deviceCycle (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                      int numFrames) noexcept override;

    const double jackToDeviceRatio;
    ToDeviceStream<VirtualDeviceFormat::numChannels> stream;
    TrimSmoother unityGain; // the stream sends through a trim; JACK's audio goes as it is
    juce::AudioBuffer<float> silence;
    uint64_t shortSeen = 0; // JACK's side: the stream's shortfall count at the last period
};
