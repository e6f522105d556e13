#pragma once

#include "BallisticFollower.h"
#include "BridgeEngine.h"
#include "FromDeviceStream.h"
#include "ToDeviceStream.h"
#include "TrimSmoother.h"

#include <atomic>

// The duplex talkback: the host's input goes, trimmed, to "To BM Talkback"; the audio of
// "From BM Talkback", trimmed, replaces the host's block. While auto-mute is on and the
// transport plays or records it sends and plays nothing.
class BrindlemoorTalkbackAudioProcessor : public BridgeEngine
{
public:
    BrindlemoorTalkbackAudioProcessor();
    ~BrindlemoorTalkbackAudioProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

    std::atomic<float>* const inTrimParam;
    std::atomic<float>* const outTrimParam;

    TrimSmoother inTrimSmoothed;
    TrimSmoother outTrimSmoothed;

    std::atomic<double> toDeviceLevelDb;
    std::atomic<double> fromDeviceLevelDb;

    const RingBufferT<float>& fromDeviceRing() const noexcept { return fromDevice.rings[0]; }

private:
    void carryBlock (juce::AudioBuffer<float>& buffer) override;

    ToDeviceStream<1> toDevice;
    FromDeviceStream<1> fromDevice;

    BallisticFollower toDeviceFollower;
    BallisticFollower fromDeviceFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorTalkbackAudioProcessor)
};
