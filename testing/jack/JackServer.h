#pragma once

#include "ChildProgram.h"

#include <juce_core/juce_core.h>

#include <memory>

// A JACK server of a test's or a studio's own: jackd with the dummy backend under a name of
// its own, so that it never meets the user's server. Stopped, and its leftovers removed, when
// it goes.
class JackServer
{
public:
    // An empty name gives one unique to this process.
    JackServer (double sampleRate, int period, const juce::String& name = {});
    ~JackServer();

    JackServer (const JackServer&) = delete;
    JackServer& operator= (const JackServer&) = delete;

    // Empty when the server runs and takes clients; otherwise why not.
    const juce::String& failure() const noexcept { return failureText; }
    const juce::String& name() const noexcept { return serverName; }

    // "JACK_DEFAULT_SERVER=<name>": how programs that take no server option (jacktrip) find it.
    juce::String environment() const { return "JACK_DEFAULT_SERVER=" + serverName; }

    // Ends the server as a user's Ctrl-C would; its exit status.
    int stop();

    // The full path of a program on the PATH, or empty.
    static juce::String findProgram (const juce::String& name);

private:
    const juce::String serverName;
    std::unique_ptr<ChildProgram> jackd;
    juce::String failureText;
};
