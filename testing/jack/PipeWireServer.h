#pragma once

#include "ChildProgram.h"

#include <juce_core/juce_core.h>

#include <memory>

// A PipeWire of a test's own, headless: its configuration and socket in a folder of its own, a
// dummy driver that needs no sound card and no session manager, so that it never meets the
// user's. JACK clients reach it through PipeWire's JACK library (the test runs under pw-jack),
// the socket's full path being the server's name. Stopped, and its folder removed, when it goes.
class PipeWireServer
{
public:
    PipeWireServer (double sampleRate, int quantum);
    ~PipeWireServer();

    PipeWireServer (const PipeWireServer&) = delete;
    PipeWireServer& operator= (const PipeWireServer&) = delete;

    // Empty when the server runs and takes clients; otherwise why not.
    const juce::String& failure() const noexcept { return failureText; }
    const juce::String& name() const noexcept { return socketPath; }

    // "PIPEWIRE_REMOTE=<socket>": how programs that take no server option find it.
    juce::String environment() const { return "PIPEWIRE_REMOTE=" + socketPath; }

    // Ends the server as a user's Ctrl-C would; its exit status.
    int stop();

    // Starts it again on the same socket, as a user's restart of it; false when it did not come up.
    bool restart();

    // The graph's period changes to this many frames, as when another client asks for one
    // (pw-metadata's clock.force-quantum); false when the server refused.
    bool forceQuantum (int frames) const;

    // Whether this test program runs on PipeWire's JACK: its test command says so.
    static bool isTheJackServer();

private:
    void launch();

    const juce::File folder;
    const juce::String socketPath;
    std::unique_ptr<ChildProgram> pipewire;
    juce::String failureText;
};
