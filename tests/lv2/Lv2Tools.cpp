/*
 * Finds installed tools in fixed folders, runs them to their end and builds the search path the
 * tests export.
 */
#include "Lv2Tools.h"

#include "Lv2Bundles.h"

namespace Lv2Tools
{
juce::String find (const juce::String& program)
{
    for (const auto* folder : { "/usr/bin", "/usr/local/bin", "/bin" })
        if (const auto file = juce::File (folder).getChildFile (program); file.existsAsFile())
            return file.getFullPathName();

    return {};
}

Result run (const juce::StringArray& commandLine)
{
    juce::ChildProcess child;
    Result result;

    if (! child.start (commandLine, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    // Reading to the end first keeps a talkative child from blocking on a full pipe while it is
    // waited for.
    result.output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    result.status = (int) child.getExitCode();
    return result;
}

juce::String searchPath()
{
    juce::StringArray folders;

    // The search path needs the folder above each bundle, two levels up from its library.
    for (const auto& bundle : lv2Bundles)
        folders.addIfNotAlreadyThere (juce::File (bundle.library).getParentDirectory().getParentDirectory().getFullPathName());

    return folders.joinIntoString (":");
}
} // namespace Lv2Tools
