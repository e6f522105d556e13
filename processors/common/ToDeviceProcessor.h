#pragma once

#include "SingleDirectionProcessor.h"
#include "ToDeviceStream.h"

// A plug-in that sends the host's audio, trimmed, to its device and passes it on to the host
// unchanged: Send (stereo, with bypass) and Talkback Send (mono, with auto-mute).
template <size_t numChannels>
class ToDeviceProcessor : public SingleDirectionProcessor
{
public:
    ToDeviceStream<numChannels> toDevice;

protected:
    ToDeviceProcessor (const PluginSettings& settings, WorkingInstanceRule& workingInstances);

private:
    void carryBlock (juce::AudioBuffer<float>& buffer) override;
};

extern template class ToDeviceProcessor<1>;
extern template class ToDeviceProcessor<2>;
