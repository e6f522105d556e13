#include "FlusherLaunch.h"

#include <cstdlib>

namespace FlusherLaunch
{
namespace
{
bool isShellSafe (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || juce::String ("/._-+,:@").containsChar (c);
}

// Backslash before every character the shell would otherwise read as syntax; a newline
// cannot be escaped that way, so it is quoted.
juce::String escapeForShell (const juce::String& text)
{
    juce::String escaped;

    for (auto c : text)
    {
        if (c == '\n')
            escaped << "'\n'";
        else if (isShellSafe (c))
            escaped << juce::String::charToString (c);
        else
            escaped << "\\" << juce::String::charToString (c);
    }

    return escaped;
}
} // namespace

juce::String command (const juce::String& folder, const juce::String& program)
{
    return escapeForShell (folder) + "/./" + escapeForShell (program) + " &";
}

void launch (const juce::String& folder, const juce::String& program)
{
    [[maybe_unused]] const auto ignored = std::system (command (folder, program).toRawUTF8());
}
} // namespace FlusherLaunch
