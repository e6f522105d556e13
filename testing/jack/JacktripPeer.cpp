/*
 * Starts jacktrip in one of four roles and judges the link from what the program logs. The
 * factories differ in their mode arguments only; the private constructor adds the shared ones and
 * launches the process at once. waitForPeer and health search the log for fixed phrases, so they
 * depend on jacktrip's wording.
 */
#include "JacktripPeer.h"

#include <algorithm>

std::unique_ptr<JacktripPeer> JacktripPeer::server (const JackServer& jack, const juce::String& clientName, int port)
{
    // Plain new, because make_unique cannot reach the private constructor.
    return std::unique_ptr<JacktripPeer> (new JacktripPeer (jack, clientName, { "-s", "-B", juce::String (port) }));
}

std::unique_ptr<JacktripPeer> JacktripPeer::client (const JackServer& jack, const juce::String& clientName, int port,
                                                    int serverPort)
{
    // -B is the port this end binds and -P the one it calls. Both ends sit on the same machine, so
    // their own ports have to differ.
    return std::unique_ptr<JacktripPeer> (
        new JacktripPeer (jack, clientName, { "-c", "127.0.0.1", "-B", juce::String (port), "-P", juce::String (serverPort) }));
}

std::unique_ptr<JacktripPeer> JacktripPeer::hub (const JackServer& jack, int port, int udpBasePort)
{
    return std::unique_ptr<JacktripPeer> (
        new JacktripPeer (jack, "hub", { "-S", "-p", "2", "-B", juce::String (port), "-U", juce::String (udpBasePort) }));
}

std::unique_ptr<JacktripPeer> JacktripPeer::hubClient (const JackServer& jack, const juce::String& clientName, int port,
                                                       int hubPort, const juce::String& remoteName)
{
    return std::unique_ptr<JacktripPeer> (new JacktripPeer (
        jack, clientName, { "-C", "127.0.0.1", "-B", juce::String (port), "-P", juce::String (hubPort), "-K", remoteName }));
}

JacktripPeer::JacktripPeer (const JackServer& jack, const juce::String& clientName, const juce::StringArray& mode)
    : name (clientName)
{
    juce::StringArray commandLine { program() };
    commandLine.addArray (mode);
    // Reports every second: the underrun and overflow counters are read from those lines.
    commandLine.addArray ({ "-n", "2", "-D", "-q", "2", "-J", clientName, "-I", juce::String (reportSeconds) });
    // jacktrip is given no server option, so the environment names the JACK server; the second
    // variable keeps the JACK library from starting one itself.
    process = std::make_unique<ChildProgram> (commandLine, juce::StringArray { jack.environment(), "JACK_NO_START_SERVER=1" });
}

juce::String JacktripPeer::waitForPeer (int timeoutMs)
{
    // The log holds everything printed so far, so a peer that arrived before this call counts too.
    if (process->waitForLog ("Received Connection from Peer!", timeoutMs))
        return {};

    return "jacktrip \"" + name + "\" did not meet its peer: " + process->log().trim().getLastCharacters (600);
}

JacktripPeer::Health JacktripPeer::health (int streams) const
{
    Health health;
    juce::StringArray reports;

    for (auto& line : juce::StringArray::fromLines (process->log()))
    {
        // Each such line is one event, not a running total, so the whole log is counted.
        if (line.contains ("UDP waiting too long"))
            ++health.longWaits;

        if (line.contains (" recv: "))
            reports.add (line);
    }

    // "... send: 0/9 recv: 66/3 prot: ...": running totals, each stream's last line holds its own.
    for (int i = std::max (0, reports.size() - streams); i < reports.size(); ++i)
    {
        // The sample line gives "66/3": 66 is added to the underruns and 3 to the overflows.
        const auto counts = reports[i].fromFirstOccurrenceOf (" recv: ", false, false).upToFirstOccurrenceOf (" ", false, false);
        health.underruns += counts.upToFirstOccurrenceOf ("/", false, false).getIntValue();
        health.overflows += counts.fromFirstOccurrenceOf ("/", false, false).getIntValue();
    }

    return health;
}
