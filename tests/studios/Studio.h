#pragma once

#include "BmdevJack.h"
#include "JackServer.h"
#include "JacktripPeer.h"

#include <memory>
#include <vector>

// One studio on this machine, as a collaborator runs it: its own JACK server (dummy backend,
// 48 kHz, 256 frames), its own devices, `bmdev jack` on the talkback pair, jacktrip, and a DAW
// hosting Brindlemoor Talkback that plays the studio's tone and records what it hears.
struct Studio
{
    Studio (const juce::String& letter, double toneHz);
    ~Studio();

    juce::StringArray environment() const;
    int bmdev (const juce::StringArray& arguments) const;

    // Its devices, and bmdev jack on the talkback pair in its JACK server.
    void openDevicesInJack();

    // What the host sends goes out to the network; what comes in goes into the host.
    void patchThroughJacktrip();

    // Starts every studio's DAW on the same sample, a few seconds from now (time to load the
    // bundle), and waits until each has played the studio signal through, its tone judged for
    // judgedSeconds.
    static void playTogether (const std::vector<Studio*>& studios, int judgedSeconds);

    // Stops bmdev jack, checking it ran throughout; the events its JACK server and jacktrip
    // reported (xruns, stalls, underruns, overflows), each of which may cost a hole or a jump.
    int finish();

    std::vector<float> heard() const;

    const juce::String name;
    const double tone;
    const juce::String deviceNamespace;
    std::unique_ptr<JackServer> jack;
    std::unique_ptr<BmdevJack> bridge;
    std::unique_ptr<ChildProgram> host;
    std::unique_ptr<JacktripPeer> peer;
    const juce::File recording;
};
