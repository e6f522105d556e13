#include "PluginIdentity.h"

PluginIdentity::PluginIdentity (const PluginSettings& settings)
    : name (settings.name)
    , busChannels (juce::AudioChannelSet::canonicalChannelSet (settings.channels))
{}

bool PluginIdentity::accepts (const juce::AudioProcessor::BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == busChannels && layouts.getMainInputChannelSet() == output;
}
