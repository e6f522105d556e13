#include "BridgeProcessor.h"

#include "FlusherLaunch.h"
#include "SavedState.h"

BridgeProcessor::BridgeProcessor (Identity identityToUse, juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                  DeviceLink::Settings deviceSettings, Lifecycle lifecycleToUse)
    : juce::AudioProcessor (
        BusesProperties().withInput ("Input", identityToUse.channels, true).withOutput ("Output", identityToUse.channels, true))
    , DeviceLink (std::move (deviceSettings), *this)
    , identity (std::move (identityToUse))
    , parameters (*this, nullptr, identity.stateIdentifier, std::move (layout))
    , lifecycle (std::move (lifecycleToUse))
{
    onlyInstance = lifecycle.counter.acquire();
}

BridgeProcessor::~BridgeProcessor()
{
    // The derived processor must have closed the device while its members still lived.
    jassert (tornDown);
}

void BridgeProcessor::tearDown()
{
    tornDown = true;
    lifecycle.counter.release();
    close();

    if (lifecycle.flusherProgram.isNotEmpty())
        FlusherLaunch::launch (lifecycle.flusherFolder, lifecycle.flusherProgram);
}

const juce::String BridgeProcessor::getName() const
{
    return identity.name;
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
    return output == identity.channels && layouts.getMainInputChannelSet() == output;
}

void BridgeProcessor::audioDeviceError (const juce::String& errorMessage)
{
    handleDeviceError (errorMessage);
}

juce::String BridgeProcessor::oneInstanceMessage() const
{
    return "Only one instance of the " + identity.name
           + " plugin can be used at a time. It appears that another instance is already in use.";
}
