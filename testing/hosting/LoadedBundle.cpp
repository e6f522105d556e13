/*
 * Takes a VST3 bundle from its folder to a prepared instance in fixed steps: find the library,
 * scan, create, set the buses, prepare. The first step that fails ends the load with a message.
 * The result holds either an instance or an error, never both.
 */
#include "LoadedBundle.h"

LoadedBundle LoadedBundle::load (const juce::File& vst3Folder, const juce::String& name, int channels, double sampleRate,
                                 int blockSize)
{
    LoadedBundle hosted;
    const auto bundle = vst3Folder.getChildFile (name + ".vst3");
    const auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (name + ".so");

    // Checked before the scan, so that a bundle that isn't installed gets its own message instead
    // of an empty scan result.
    if (! library.existsAsFile())
    {
        hosted.error = "bundle not found: " + library.getFullPathName() + " (./scripts/install.sh installs it)";
        return hosted;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
    {
        hosted.error = "no plug-in found in " + bundle.getFullPathName();
        return hosted;
    }

    // If the scan finds several plug-ins, the first one is loaded.
    juce::String loadError;
    hosted.instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, loadError);

    if (hosted.instance == nullptr)
    {
        hosted.error = "the host could not load " + bundle.getFullPathName() + ": " + loadError;
        return hosted;
    }

    // One input and one output bus of the same width: 1 channel gives mono, 2 give stereo.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (channels));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (channels));

    if (! hosted.instance->setBusesLayout (layout))
    {
        hosted.error = name + " refused " + juce::String (channels) + " channels in and out";
        // Dropped so that callers can rely on a null instance whenever error is set.
        hosted.instance.reset();
        return hosted;
    }

    // Comes after the layout is accepted, because a processor must not change its buses once it is
    // prepared.
    hosted.instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    hosted.instance->prepareToPlay (sampleRate, blockSize);
    return hosted;
}
