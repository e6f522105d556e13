#include "SavedState.h"

namespace SavedState
{
namespace
{
// A restored tree that lacks a parameter must leave it at its current value; left out,
// the framework would reset it to its default.
void addMissingParameters (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    std::map<juce::String, juce::RangedAudioParameter*> byId; // the tree keeps its children in ID order

    for (auto* p : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            byId[ranged->getParameterID()] = ranged;

    for (auto& [id, parameter] : byId)
    {
        if (tree.getChildWithProperty ("id", id).isValid())
            continue;

        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        tree.appendChild (child, nullptr);
    }
}
} // namespace

void write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destination)
{
    destination.reset();

    if (const auto xml = parameters.copyState().createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

void read (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    addMissingParameters (tree, parameters);
    parameters.replaceState (tree);
}
} // namespace SavedState
