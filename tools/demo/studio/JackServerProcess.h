#pragma once

#include "SpawnedProgram.h"

#include <memory>

// A JACK server of a studio's own: jackd with the dummy backend under a name of its own, so
// that it never meets the user's server. Stopped, and its leftovers removed, when it goes.
class JackServerProcess
{
public:
    JackServerProcess (const juce::String& name, double sampleRate, int period);
    ~JackServerProcess();

    // Empty when the server runs and takes clients; otherwise why not.
    const juce::String& failure() const noexcept { return failureText; }
    const juce::String& name() const noexcept { return serverName; }

    // "JACK_DEFAULT_SERVER=<name>": how programs that take no server option (jacktrip) find it.
    juce::String environment() const { return "JACK_DEFAULT_SERVER=" + serverName; }

    void stop();

    // The full path of a program on the PATH, or empty.
    static juce::String findProgram (const juce::String& name);

private:
    const juce::String serverName;
    std::unique_ptr<SpawnedProgram> jackd;
    juce::String failureText;
};
