#include "BridgeProcessor.h"

#include "FlusherLaunch.h"
#include "OneInstanceText.h"
#include "SavedState.h"

namespace
{
// A plug-in that carries audio one way opens its one device as both input and output; the
// duplex talkback takes from one device and sends to the other.
DeviceLink::Settings deviceLinkOf (const PluginSettings& settings)
{
    const juce::String fromDevice (settings.fromDevice), toDevice (settings.toDevice);
    return { fromDevice.isNotEmpty() ? fromDevice : toDevice, toDevice.isNotEmpty() ? toDevice : fromDevice,
             settings.deviceChannels };
}

DeviceOpener::Settings openerSettingsOf (const PluginSettings& settings)
{
    return { settings.deviceRetry == PluginSettings::DeviceRetry::whileMissing,
             settings.firstOpening == PluginSettings::FirstOpening::initialBlockSize ? DeviceLink::initialBlockSize : 0 };
}
} // namespace

BridgeProcessor::BridgeProcessor (const PluginSettings& settings, WorkingInstanceRule& rule,
                                  juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::canonicalChannelSet (settings.channels), true)
                                .withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (settings.channels), true))
    , parameters (*this, nullptr, settings.stateIdentifier, std::move (layout))
    , deviceLink (deviceLinkOf (settings), *this)
    , deviceOpener (deviceLink, openerSettingsOf (settings))
    , place (rule)
    , name (settings.name)
    , busChannels (juce::AudioChannelSet::canonicalChannelSet (settings.channels))
    , flusherFolder (settings.flusherFolder)
    , flusherProgram (settings.flusherProgram)
{
    onlyInstance = place.holdsClaim();
}

BridgeProcessor::~BridgeProcessor()
{
    // The derived processor must have closed the device while its members still lived.
    jassert (tornDown);
}

void BridgeProcessor::tearDown()
{
    tornDown = true;
    deviceOpener.stop();
    deviceOpener.closeNow();
    place.leave();

    // An instance whose device never opened left no audio behind to flush: a host's throwaway
    // instance, or the build reading the plug-in's description, starts no flusher.
    if (flusherProgram.isNotEmpty() && deviceLink.deviceEverOpened)
        FlusherLaunch::launch (flusherFolder, flusherProgram);
}

const juce::String BridgeProcessor::getName() const
{
    return name;
}

void BridgeProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    SavedState::write (parameters, destData);
}

void BridgeProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    SavedState::read (parameters, data, sizeInBytes);
}

bool BridgeProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == busChannels && layouts.getMainInputChannelSet() == output;
}

void BridgeProcessor::audioDeviceError (const juce::String& errorMessage)
{
    deviceLink.handleDeviceError (errorMessage);
}

juce::String BridgeProcessor::oneInstanceMessage() const
{
    return oneInstanceText (name);
}
