#pragma once

#include "DeviceLink.h"
#include "InstanceCounter.h"
#include "ParameterIds.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

// What every plug-in of the suite shares apart from its audio path: its identity towards
// the host (name, one unnamed program, the bus layout it accepts, saved parameters), its
// link to the companion's device, and the rule that only the first live instance of a
// plug-in type in the process does any work.
class BridgeProcessor : public juce::AudioProcessor, public juce::AudioIODeviceCallback, public DeviceLink
{
public:
    struct Identity
    {
        juce::String name;                // product name, also the host-visible name
        juce::Identifier stateIdentifier; // root of the parameter tree and of the saved XML
        juce::AudioChannelSet channels;   // main input and output bus
    };

    struct Lifecycle
    {
        InstanceCounter& counter; // the live instances of this plug-in type
        juce::String flusherFolder;
        juce::String flusherProgram; // started when an instance goes away; empty for none
    };

    BridgeProcessor (Identity identity, juce::AudioProcessorValueTreeState::ParameterLayout layout,
                     DeviceLink::Settings deviceSettings, Lifecycle lifecycle);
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

    const Identity identity;
    juce::AudioProcessorValueTreeState parameters;

    // Decided once, at construction: no other instance of this type was alive.
    std::atomic<bool> onlyInstance { true };

protected:
    // First step of every processor's destructor, before anything the device callback
    // uses is released: counts the instance out, closes the device, starts the flusher.
    void tearDown();

private:
    const Lifecycle lifecycle;
    bool tornDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BridgeProcessor)
};
