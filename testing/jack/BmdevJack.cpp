/*
 * Runs bmdev's jack command as a child process and reads back what it prints. The constructor
 * starts it; waitForPorts then asks the JACK server itself through JackPatchbay, while lastStatus
 * and timing parse the child's log afresh on each call.
 */
#include "BmdevJack.h"

#include "JackPatchbay.h"

BmdevJack::BmdevJack (const juce::File& bmdev, const juce::String& server, const juce::StringArray& devices,
                      const juce::StringArray& environment)
    : serverName (server)
    , portCount (2 * devices.size())
{
    juce::StringArray commandLine { bmdev.getFullPathName(), "jack", "--server", server, "--name", clientName };
    commandLine.addArray (devices);
    process = std::make_unique<ChildProgram> (commandLine, environment);
}

juce::String BmdevJack::waitForPorts (int timeoutMs) const
{
    if (JackPatchbay (serverName).waitForPorts (juce::String (clientName) + ":", portCount, timeoutMs))
        return {};

    return "bmdev jack did not show its ports: " + process->log().trim().getLastCharacters (600);
}

juce::String BmdevJack::lastStatus() const
{
    // "48000 Hz, 256 frames, 3 xruns, 1 stall (0.052 s) | ...", a line every 100 ms off a terminal.
    const auto lines = juce::StringArray::fromLines (process->log());

    // Searches from the end, so that the newest status line wins and other output after it is
    // passed over.
    for (int index = lines.size(); --index >= 0;)
        if (lines[index].contains (" frames, "))
            return lines[index];

    return {};
}

BmdevJack::Timing BmdevJack::timing() const
{
    const auto counts = lastStatus().fromFirstOccurrenceOf (" frames, ", false, false);

    if (counts.isEmpty())
        return {};

    // For the sample line above, counts starts at "3 xruns" and stalls is "1 stall (0.052 s)";
    // getIntValue reads leading digits only, so the result is 3, 1 and 0.052.
    const auto stalls = counts.fromFirstOccurrenceOf (", ", false, false).upToFirstOccurrenceOf (" | ", false, false);
    return { counts.getIntValue(), stalls.getIntValue(),
             stalls.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (" s)", false, false).getDoubleValue() };
}
