#pragma once

#include "ChildProgram.h"

#include <juce_core/juce_core.h>

#include <memory>

// A JACK server of the test's own (the dummy backend, its own name), never the user's: started
// by the test, stopped when it goes.
class TestJackServer
{
public:
    // An empty name gives one unique to this process.
    TestJackServer (double sampleRate, int period, const juce::String& name = {});
    ~TestJackServer();

    TestJackServer (const TestJackServer&) = delete;
    TestJackServer& operator= (const TestJackServer&) = delete;

    // Empty when the server runs and takes clients; otherwise why not.
    const juce::String& failure() const noexcept { return failureText; }

    const juce::String& name() const noexcept { return serverName; }

    // Ends the server as a user's Ctrl-C would.
    void stop();

    // The full path of jackd, or empty when JACK is not installed.
    static juce::String jackdPath() { return findProgram ("jackd"); }

    // The full path of a program on the PATH, or empty.
    static juce::String findProgram (const juce::String& program);

private:
    bool acceptsClients() const;

    const juce::String serverName;
    juce::File folder;
    std::unique_ptr<ChildProgram> process;
    juce::String failureText;
};
