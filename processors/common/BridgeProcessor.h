#pragma once

#include "DeviceLink.h"
#include "DeviceOpener.h"
#include "ParameterIds.h"
#include "PluginSettings.h"
#include "WorkingInstanceRule.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

// What every plug-in of the suite shares apart from its audio path: its identity towards
// the host (name, one unnamed program, the bus layout it accepts, saved parameters), the
// link to the companion's device it holds, and its place in the rule that one live instance
// of a plug-in in the process does the work. It is the device's callback: the link calls it.
class BridgeProcessor : public juce::AudioProcessor, public juce::AudioIODeviceCallback
{
public:
    // rule: the line of this plug-in's live instances in this library.
    BridgeProcessor (const PluginSettings& settings, WorkingInstanceRule& rule,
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

    // What a processor that waits for another instance of its plug-in to go shows.
    juce::String oneInstanceMessage() const;

    juce::AudioProcessorValueTreeState parameters;

    // The device manager, the device asked for, whether it is open and the device layer's text.
    DeviceLink deviceLink;

    // This instance does the work: set at construction when no other instance of the plug-in
    // did, or once it took over from one that went. Never cleared.
    std::atomic<bool> onlyInstance { false };

    // Every opening, retry, new buffer size and closing of the device, off the audio thread.
    DeviceOpener deviceOpener;

protected:
    // Before anything the device callback uses is released: stops the opener's ticks, closes
    // the device, then leaves the line (the next instance may take over), and starts the
    // flusher when the device was ever open.
    void tearDown();

    WorkingInstanceRule::Place place;

private:
    const juce::String name;
    const juce::AudioChannelSet busChannels; // of the main input and output bus
    const juce::String flusherFolder;
    const juce::String flusherProgram; // empty for none
    bool tornDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BridgeProcessor)
};
