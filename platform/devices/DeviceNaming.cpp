/*
 * Matches user spellings to the fixed device names and turns a device name into its shared-memory
 * name. segmentName() joins the environment's namespace and the device name, both passed through
 * the same character filter.
 */
#include "DeviceNaming.h"

#include "DeviceNamespace.h"

#include <cstdlib>

namespace DeviceNaming
{
const juce::StringArray& allNames()
{
    static const juce::StringArray names { fromBmTalkback, toBmTalkback, fromBm, toBm };
    return names;
}

juce::String canonicalName (const juce::String& name)
{
    for (auto& deviceName : allNames())
        if (deviceName.equalsIgnoreCase (name.trim()))
            return deviceName;

    return {};
}

static bool isSegmentCharacter (juce::juce_wchar character)
{
    // The ASCII test comes first because JUCE's letter check also accepts letters beyond it.
    return (character < 128 && juce::CharacterFunctions::isLetterOrDigit (character)) || character == '-' || character == '_';
}

static juce::String keepSegmentCharacters (const juce::String& text)
{
    juce::String kept;

    // Replaces one for one, so the length stays: "From BM" becomes "From_BM".
    for (auto character : text)
        kept << (isSegmentCharacter (character) ? character : (juce::juce_wchar) '_');

    return kept;
}

juce::String namespaceName()
{
    // Segment names are short file names: cut long namespaces rather than fail.
    constexpr int longestNamespace = 64;
    // Read anew at each call, so a namespace change affects the segments opened afterwards.
    const auto* fromEnvironment = std::getenv (DeviceNamespace::environmentVariable);
    const juce::String requested (juce::CharPointer_UTF8 (fromEnvironment != nullptr ? fromEnvironment : ""));

    if (requested.isEmpty())
        return "default";

    return keepSegmentCharacters (requested).substring (0, longestNamespace);
}

juce::String segmentName (const juce::String& deviceName)
{
    // For To BM in the default namespace this gives "/bmvdev.default.To_BM".
    return "/bmvdev." + namespaceName() + "." + keepSegmentCharacters (deviceName);
}
} // namespace DeviceNaming
