#pragma once

#include "DeviceLink.h"
#include "DeviceOpener.h"
#include "InstanceCounter.h"
#include "ParameterIds.h"
#include "PluginSettings.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

// What every plug-in of the suite shares apart from its audio path: its identity towards
// the host (name, one unnamed program, the bus layout it accepts, saved parameters), its
// link to the companion's device, and the rule that only the first live instance of a
// plug-in type in the process does any work.
class BridgeProcessor : public juce::AudioProcessor, public juce::AudioIODeviceCallback, public DeviceLink
{
public:
    // counter: the live instances of this plug-in type.
    BridgeProcessor (const PluginSettings& settings, InstanceCounter& counter,
                     juce::AudioProcessorValueTreeState::ParameterLayout layout);
    ~BridgeProcessor() override;

    const juce::String getName() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool hasEditor() const override { return true; }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
    void audioDeviceError (const juce::String& errorMessage) override;

    // What a processor that is not the only instance of its type shows.
    juce::String oneInstanceMessage() const;

    juce::AudioProcessorValueTreeState parameters;

    // Decided once, at construction: no other instance of this type was alive.
    std::atomic<bool> onlyInstance { true };

    // Every opening, retry, new buffer size and closing of the device, off the audio thread.
    DeviceOpener deviceOpener;

protected:
    // First step of every processor's destructor, before anything the device callback
    // uses is released: stops the opener's ticks, counts the instance out, closes the
    // device, starts the flusher when the device was ever open.
    void tearDown();

private:
    const juce::String name;
    const juce::AudioChannelSet busChannels; // of the main input and output bus
    InstanceCounter& counter;
    const juce::String flusherFolder;
    const juce::String flusherProgram; // empty for none
    bool tornDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BridgeProcessor)
};
