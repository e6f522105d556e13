/*
 * Gathers the VST3 and LV2 tables into one list and turns an entry into a running plug-in:
 * formatOf picks the host, describe asks it for the description, and load creates the instance
 * from that. Failures come back as null with a reason in error. LV2 lookups depend on HOME, which
 * PrivateLv2Home must have changed before the LV2 host is first used.
 */
#include "HostedBundles.h"

#include "Lv2Bundles.h"
#include "TestNames.h"
#include "Vst3Bundles.h"

#include <cstdlib>
#include <unistd.h>

std::ostream& operator<< (std::ostream& os, const HostedBundle& bundle)
{
    return os << bundle.name << (bundle.format == BundleFormat::vst3 ? " (VST3)" : " (LV2)");
}

// The prefix keeps names unique, as the same plug-in name occurs in both formats.
std::string caseNameOf (const HostedBundle& bundle)
{
    return (bundle.format == BundleFormat::vst3 ? "Vst3_" : "Lv2_") + testNameOf (bundle.name);
}

const std::vector<HostedBundle>& hostedBundles()
{
    // Built once, on the first call, and never changed afterwards, so references to its entries
    // stay valid for the whole run.
    static const auto bundles = [] {
        std::vector<HostedBundle> all;

        for (const auto& bundle : vst3Bundles)
            all.push_back ({ bundle.name, BundleFormat::vst3, bundle.library, nullptr, bundle.channels });

        for (const auto& bundle : lv2Bundles)
            all.push_back ({ bundle.name, BundleFormat::lv2, bundle.library, bundle.uri, bundle.channels });

        return all;
    }();
    return bundles;
}

juce::AudioPluginFormat& BundleHost::formatOf (const HostedBundle& bundle)
{
    if (bundle.format == BundleFormat::vst3)
        return vst3;

    // Made only when an LV2 bundle is first asked for, which leaves time to change HOME and spares
    // VST3-only runs the LV2 host.
    if (lv2 == nullptr)
        lv2 = std::make_unique<juce::LV2PluginFormat>();

    return *lv2;
}

std::unique_ptr<juce::PluginDescription> BundleHost::describe (const HostedBundle& bundle, juce::String& error)
{
    // <bundle>.vst3/Contents/x86_64-linux/<bundle>.so -> <bundle>.vst3; an LV2 plug-in by its URI.
    const auto identifier =
        bundle.format == BundleFormat::vst3
            ? juce::File (bundle.library).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName()
            : juce::String (bundle.lv2Uri);
    juce::OwnedArray<juce::PluginDescription> descriptions;
    formatOf (bundle).findAllTypesForFile (descriptions, identifier);

    // More than one match is as much an error as none: the caller could not tell which plug-in it
    // got.
    if (descriptions.size() != 1)
    {
        error = "the scan found " + juce::String (descriptions.size()) + " plug-ins for " + identifier;
        return {};
    }

    // Taken out of the array, which would otherwise delete the description on return.
    return std::unique_ptr<juce::PluginDescription> (descriptions.removeAndReturn (0));
}

std::unique_ptr<juce::AudioPluginInstance> BundleHost::load (const HostedBundle& bundle, double sampleRate, int blockSize,
                                                             juce::String& error)
{
    const auto description = describe (bundle, error);

    if (description == nullptr)
        return {};

    return formatOf (bundle).createInstanceFromDescription (*description, sampleRate, blockSize, error);
}

void PrivateLv2Home::SetUp()
{
    // The process id keeps test programs running side by side apart. A folder left by an earlier
    // process with the same id is emptied first.
    home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bm-lv2-home-" + juce::String (getpid()));
    const auto lv2Folder = home.getChildFile (".lv2");
    home.deleteRecursively();
    lv2Folder.createDirectory();

    for (const auto& bundle : lv2Bundles)
    {
        // An LV2 bundle is the folder around its library, so the folder is linked, under its own
        // name.
        const auto folder = juce::File (bundle.library).getParentDirectory();
        folder.createSymbolicLink (lv2Folder.getChildFile (folder.getFileName()), true);
    }

    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

void PrivateLv2Home::TearDown()
{
    // Symbolic links are not followed by default, so this removes the links and leaves the build's
    // bundles in place.
    home.deleteRecursively();
}
