/*
 * Turns the path of a library inside a bundle into a running plug-in instance: load gets the
 * description from describe, which scans the folder bundleFolder derives, and a failure at either
 * step comes back as null.
 */
#include "HostedVst3.h"

namespace HostedVst3
{
juce::File bundleFolder (const juce::File& library)
{
    // Goes by the path alone, so a library not exactly three levels down yields the wrong folder.
    return library.getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::PluginDescription> describe (juce::VST3PluginFormat& format, const juce::File& library, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundleFolder (library).getFullPathName());

    if (descriptions.size() != 1)
    {
        error = "the scan found " + juce::String (descriptions.size()) + " plug-ins in " + bundleFolder (library).getFileName();
        return {};
    }

    // Takes ownership out of the array, which would otherwise delete the description on return.
    return std::unique_ptr<juce::PluginDescription> (descriptions.removeAndReturn (0));
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::VST3PluginFormat& format, const juce::File& library, double sampleRate,
                                                 int blockSize, juce::String& error)
{
    const auto description = describe (format, library, error);

    // describe has already filled error here.
    if (description == nullptr)
        return {};

    return format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
}
} // namespace HostedVst3
