#pragma once

#include "ToneTape.h"

#include <juce_core/juce_core.h>

#include <jack/jack.h>

// A JACK client of the test's: plays a sine on its output port and records its input port.
class JackProbe
{
public:
    JackProbe (const juce::String& serverName, double frequency, float amplitude, double secondsToRecord);
    ~JackProbe();

    JackProbe (const JackProbe&) = delete;
    JackProbe& operator= (const JackProbe&) = delete;

    bool isRunning() const noexcept { return client != nullptr; }

    // Full port names, as jack_connect takes them.
    bool playInto (const juce::String& port);
    bool recordFrom (const juce::String& port);

    // The ports of the server whose names match the pattern (a regular expression).
    juce::StringArray ports (const juce::String& pattern) const;

    const ToneTape& tape() const noexcept { return *toneTape; }
    double sampleRate() const noexcept { return toneTape->sampleRate(); }

private:
    static int processCallback (jack_nframes_t numFrames, void* probe);

    jack_client_t* client = nullptr;
    jack_port_t* output = nullptr;
    jack_port_t* input = nullptr;
    std::unique_ptr<ToneTape> toneTape;
};
