#include "BridgeProcessor.h"

#include "SavedState.h"

BridgeProcessor::BridgeProcessor (Identity identityToUse, juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : juce::AudioProcessor (BusesProperties().withInput ("Input", identityToUse.channels, true)
                                             .withOutput ("Output", identityToUse.channels, true)),
      identity (std::move (identityToUse)),
      parameters (*this, nullptr, identity.stateIdentifier, std::move (layout))
{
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
