#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

// What every plug-in of the suite shows its host apart from the audio itself: its name,
// one unnamed program, the one bus layout it accepts and its saved parameters.
class BridgeProcessor : public juce::AudioProcessor,
                        public juce::AudioIODeviceCallback
{
public:
    struct Identity
    {
        juce::String name;                 // product name, also the host-visible name
        juce::Identifier stateIdentifier;  // root of the parameter tree and of the saved XML
        juce::AudioChannelSet channels;    // main input and output bus
    };

    BridgeProcessor (Identity identity, juce::AudioProcessorValueTreeState::ParameterLayout layout);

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

    const Identity identity;
    juce::AudioProcessorValueTreeState parameters;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BridgeProcessor)
};
