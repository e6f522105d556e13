#pragma once

#include "BmdevJack.h"
#include "Companion.h"
#include "JackPatchbay.h"
#include "JackServer.h"
#include "JacktripPeer.h"

#include <memory>

// The companion as JACK ports: `bmdev jack` in a private JACK server (dummy backend, 48 kHz,
// 256 frames) shows the two devices as ports, and JACK makes the loop.
//   local:  "To X n" -> "From X n" inside that server.
//   remote: "To X n" -> jacktrip over 127.0.0.1 to a second studio's JACK server, which sends
//           back whatever it receives ("receive_n" -> "send_n"), -> "From X n": the round trip
//           a collaborator's machine would add, measured on this one.
class JackCompanion : public Companion
{
public:
    enum class Mode
    {
        local,
        remote
    };

    JackCompanion (Mode mode, juce::File bmdevProgram);
    ~JackCompanion() override;

    juce::String start (const juce::String& from, const juce::String& to) override;
    juce::String description() const override;
    juce::String stop() override;
    juce::StringArray notes() const override { return stopNotes; }
    std::vector<LatencyAnatomy::Hop> hops() const override;

    // Empty when jackd (and, for the remote mode, jacktrip) are installed; else what to install.
    static juce::String missingPrograms (Mode mode);

private:
    juce::String startRemoteStudio();
    juce::String patch (const JackPatchbay& patchbay, const juce::String& fromPrefix, const juce::String& toPrefix);

    const Mode mode;
    const juce::File bmdev;
    juce::String fromDevice, toDevice;

    std::unique_ptr<JackServer> studio, remoteStudio;
    std::unique_ptr<BmdevJack> bridge;
    std::unique_ptr<JacktripPeer> localPeer, remotePeer;
    juce::StringArray stopNotes;
};
