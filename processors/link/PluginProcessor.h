#pragma once

#include "FromDeviceStream.h"
#include "PluginSettings.h"
#include "SingleDirectionProcessor.h"
#include "ToDeviceStream.h"

#include <type_traits>

// One direction between the host and a device, by the settings of the plug-in it is compiled
// into: Receive (stereo, "From BM", bypass), Talkback Send (mono, "To BM Talkback",
// auto-mute) or Talkback Receive (mono, "From BM Talkback", auto-mute).
class BrindlemoorLinkAudioProcessor : public SingleDirectionProcessor
{
public:
    static constexpr bool sendsToDevice = PluginSettings::Link::toDevice;
    static constexpr size_t channels = (size_t) PluginSettings::channels;

    BrindlemoorLinkAudioProcessor();
    ~BrindlemoorLinkAudioProcessor() override;

    using SingleDirectionProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    std::conditional_t<sendsToDevice, ToDeviceStream<channels>, FromDeviceStream<channels>> stream;

private:
    // Each direction's steps; only the stream's own are compiled into a plug-in.
    template <size_t numChannels>
    void processBlockOf (ToDeviceStream<numChannels>& toDevice, juce::AudioBuffer<float>& buffer);
    template <size_t numChannels>
    void processBlockOf (FromDeviceStream<numChannels>& fromDevice, juce::AudioBuffer<float>& buffer);

    template <size_t numChannels>
    void deviceCallbackOf (ToDeviceStream<numChannels>& toDevice, const float* const* inputs, int numInputs,
                           float* const* outputs, int numOutputs, int numSamples) noexcept;
    template <size_t numChannels>
    void deviceCallbackOf (FromDeviceStream<numChannels>& fromDevice, const float* const* inputs, int numInputs,
                           float* const* outputs, int numOutputs, int numSamples) noexcept;

    void muteAfterReceiving (juce::AudioBuffer<float>& buffer);

    void prepareDirection (int largestBlock) override;
    void clearPrimed() noexcept override { stream.primed = false; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorLinkAudioProcessor)
};
