#pragma once

#include "ChildProgram.h"

#include <memory>

// `bmdev jack` running in a studio's JACK server, its ports on client "bmdev". Its status lines
// count the server's own failures to keep time, which explain gaps the audio may show.
class BmdevJack
{
public:
    BmdevJack (const juce::File& bmdev, const juce::String& serverName, const juce::StringArray& devices,
               const juce::StringArray& environment = {});

    static constexpr const char* clientName = "bmdev";

    // Waits until every device shows its two ports; empty, or what bmdev said.
    juce::String waitForPorts (int timeoutMs = 10000) const;

    struct Timing
    {
        int xruns = 0, stalls = 0;   // JACK's xruns; stalls its dummy clock passed over periods in
        double stalledSeconds = 0.0; // what the stalls passed over, in all
    };
    Timing timing() const;

    // Its last status line; empty before the first.
    juce::String lastStatus() const;

    ChildProgram& program() noexcept { return *process; }

private:
    const juce::String serverName;
    const int portCount;
    std::unique_ptr<ChildProgram> process;
};
