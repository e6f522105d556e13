#include "HostedVst3.h"

namespace HostedVst3
{
juce::File bundleFolder (const Vst3Bundle& bundle)
{
    return juce::File (bundle.library).getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::PluginDescription> describe (juce::VST3PluginFormat& format, const Vst3Bundle& bundle,
                                                   juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundleFolder (bundle).getFullPathName());

    if (descriptions.size() != 1)
    {
        error = "the scan found " + juce::String (descriptions.size()) + " plug-ins in " + bundle.name;
        return {};
    }

    return std::unique_ptr<juce::PluginDescription> (descriptions.removeAndReturn (0));
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::VST3PluginFormat& format, const Vst3Bundle& bundle,
                                                 double sampleRate, int blockSize, juce::String& error)
{
    const auto description = describe (format, bundle, error);

    if (description == nullptr)
        return {};

    return format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
}
} // namespace HostedVst3
