#pragma once

#include "FromDeviceStream.h"
#include "JackDeviceLink.h"
#include "VirtualDeviceFormat.h"

// A "To" device on JACK ports: what the host sends to the companion enters JACK.
class DeviceToJack final : public JackDeviceLink
{
public:
    // largestPeriod: the longest JACK period carried; a longer one leaves the ports silent.
    DeviceToJack (const juce::String& deviceName, const Timing& timing, int largestPeriod);
    ~DeviceToJack() override;

    bool carriesToJack() const noexcept override { return true; }

private:
    DeviceStream& deviceStream() noexcept override { return stream; }
    void startOver() noexcept override { stream.startOver(); }
    void carry (float* const* ports, int numFrames) noexcept override;
    void makeUpFor (int missedFrames) noexcept override;
    void deviceCycle (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                      int numFrames) noexcept override;

    const double jackToDeviceRatio, deviceToJackRatio;
    FromDeviceStream<VirtualDeviceFormat::numChannels> stream;
};
