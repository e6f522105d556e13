#pragma once

#include "BmdevJack.h"
#include "JackServer.h"
#include "JacktripPeer.h"
#include "ReportedFailures.h"
#include "SignalAnalysis.h"
#include "ToneAndClicks.h"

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

    // What its JACK server (xruns, stalls, as bmdev jack shows them) and jacktrip (packets its
    // receive queue lacked or dropped) report, each an event that may cost holes or jumps.
    void watchFailures (ReportedFailures& failures) const;

    // Starts every studio's DAW on the same sample, a few seconds from now (time to load the
    // bundle), and waits until each has played the studio signal through, its tone judged for
    // judgedSeconds, looking at what the environment reports meanwhile. The start on the steady
    // clock, in seconds: where the recordings' first samples were heard.
    static double playTogether (const std::vector<Studio*>& studios, int judgedSeconds, ReportedFailures& failures);

    // Stops bmdev jack, checking it ran throughout, and says what the environment lost.
    void finish();

    std::vector<float> heard() const;

    // The signal's clicks as they arrived in a recording of what a studio heard.
    static SignalAnalysis::Latency clickLatency (const std::vector<float>& heard, const ToneAndClicks& signal);

    const juce::String name;
    const double tone;
    const juce::String deviceNamespace;
    std::unique_ptr<JackServer> jack;
    std::unique_ptr<BmdevJack> bridge;
    std::unique_ptr<ChildProgram> host;
    std::unique_ptr<JacktripPeer> peer;
    const juce::File recording;
};
