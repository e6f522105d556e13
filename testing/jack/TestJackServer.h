#pragma once

#include "JackServer.h"
#include "PipeWireServer.h"

#include <memory>

// The server a test's JACK clients join: jackd with its dummy backend, or, when the test program
// runs on PipeWire's JACK, a private headless PipeWire.
class TestJackServer
{
public:
    TestJackServer (double sampleRate, int period);

    const juce::String& name() const;
    const juce::String& failure() const;

    // Ends the server; the next restart() brings it back under the same name.
    void stop();

    // Starts it again under its name, as a user's restart of it; false when it did not come up.
    bool restart();

    // Null on jackd.
    PipeWireServer* pipewire() const noexcept { return pipewireServer.get(); }

private:
    const double rate;
    const int period;
    std::unique_ptr<PipeWireServer> pipewireServer;
    std::unique_ptr<JackServer> jackd;
};
