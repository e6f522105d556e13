#pragma once

#include "FromDeviceStream.h"
#include "SingleDirectionProcessor.h"

// A plug-in that replaces the host's audio with its device's, trimmed: Receive (stereo, with
// bypass) and Talkback Receive (mono, with auto-mute).
template <size_t numChannels>
class FromDeviceProcessor : public SingleDirectionProcessor
{
public:
    FromDeviceStream<numChannels> fromDevice;

protected:
    FromDeviceProcessor (const PluginSettings& settings, WorkingInstanceRule& workingInstances);

private:
    void carryBlock (juce::AudioBuffer<float>& buffer) override;
    void muteAfterReceiving (juce::AudioBuffer<float>& buffer);
};

extern template class FromDeviceProcessor<1>;
extern template class FromDeviceProcessor<2>;
