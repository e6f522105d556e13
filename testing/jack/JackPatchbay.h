#pragma once

#include <juce_core/juce_core.h>

// A studio's patchbay: JACK's own tools (jack_lsp, jack_connect) pointed at one server. They
// run as programs of their own because libjack serves one server per process well, and a test
// or demonstration here drives two.
class JackPatchbay
{
public:
    explicit JackPatchbay (const juce::String& serverName);

    // Whether the server runs and takes clients.
    bool serverAnswers() const;

    // The names of the server's ports.
    juce::StringArray ports() const;

    // Waits until the server has this many ports whose names start with the prefix.
    bool waitForPorts (const juce::String& prefix, int count, int timeoutMs = 10000) const;

    // Connects, retrying while the ports are not there yet or their client is not active yet
    // (a jacktrip server until its peer arrives) or the server is too busy to answer; empty, or
    // why not in jack_connect's words.
    juce::String connect (const juce::String& from, const juce::String& to, int timeoutMs = 10000) const;

private:
    struct Result
    {
        int exitStatus;
        juce::String output;
    };
    Result run (const juce::StringArray& commandLine) const;

    const juce::StringArray environment;
};
