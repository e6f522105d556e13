#pragma once

#include "BridgeEngine.h"
#include "DeviceLink.h"
#include "DeviceOpener.h"
#include "ParameterIds.h"
#include "PluginDeviceSettings.h"
#include "PluginIdentity.h"
#include "PluginSettings.h"
#include "PluginToggle.h"
#include "ProcessorStatus.h"
#include "SavedState.h"
#include "TrimTarget.h"
#include "WorkingInstanceRule.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The processor of every plug-in of the suite, made of its parts: its parameters, its toggle,
// the directions it carries (streams, trims, levels and the steps of its blocks), the link to
// the companion's device and its opener, its place in the rule that one live instance of a
// plug-in in the process does the work, and the engine that runs them. Towards the host it is
// the plug-in's identity (name, one unnamed program, the bus layout it accepts, saved
// parameters).
template <typename Directions>
class BridgeAudioProcessor : public juce::AudioProcessor
{
public:
    // workingInstances: the line of this plug-in's live instances in this library.
    BridgeAudioProcessor (const PluginSettings& settings, WorkingInstanceRule& workingInstances)
        : juce::AudioProcessor (busesOf (PluginIdentity (settings)))
        , parameters (*this, nullptr, settings.stateIdentifier, Directions::parameterLayout (settings))
        , toggle (parameters, settings.toggle)
        , directions (parameters, toggle)
        , deviceLink (PluginDeviceSettings::linkOf (settings))
        , deviceOpener (deviceLink, PluginDeviceSettings::openerOf (settings))
        , place (workingInstances)
        , engine (settings, { *this, deviceLink, deviceOpener, place, directions.parts() })
        , statusView ({ deviceLink, engine.onlyInstance, directions.levels, toggle })
        , identity (settings)
    {}

    const juce::String getName() const override { return identity.name; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override { SavedState::write (parameters, destData); }
    void setStateInformation (const void* data, int sizeInBytes) override { SavedState::read (parameters, data, sizeInBytes); }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override { return identity.accepts (layouts); }
    bool hasEditor() const override { return true; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override { engine.prepareToPlay (sampleRate, samplesPerBlock); }
    void releaseResources() override {}
    void reset() override { engine.reset(); }

    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { engine.processBlock (buffer); }
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { engine.processBlockBypassed(); }

    // All the editor reads of the processor.
    const ProcessorStatus& status() const noexcept { return statusView; }

    // What the editor sets: the targets of the trims, in the order of the parameters.
    std::vector<TrimTarget> trimTargets()
    {
        std::vector<TrimTarget> targets;
        for (auto* trim : directions.parts().trims)
            if (trim != nullptr)
                targets.push_back (trim->target());
        return targets;
    }

    // The parts, declared in the order they are made; they go in the reverse one. So the
    // engine, the last of them, goes first: it closes the device, which ends the device's
    // callbacks, and leaves the line before the directions its callback runs, the place, the
    // opener and the link are released.
    juce::AudioProcessorValueTreeState parameters;
    PluginToggle toggle;
    Directions directions;
    DeviceLink deviceLink;
    DeviceOpener deviceOpener;
    WorkingInstanceRule::Place place;
    BridgeEngine engine; // the link's device callback

private:
    static BusesProperties busesOf (const PluginIdentity& plugin)
    {
        return BusesProperties().withInput ("Input", plugin.busChannels, true).withOutput ("Output", plugin.busChannels, true);
    }

    const ProcessorStatus statusView;
    const PluginIdentity identity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BridgeAudioProcessor)
};
