#pragma once

#include "JackBridge.h"

#include <juce_core/juce_core.h>

#include <vector>

// The links between the bridge's ports and any others, remembered while the bridge runs so
// that a bridge connected again after its server restarted gets them back, by port name. The
// programs at the other ends come back in their own time: links that cannot be made yet are
// tried again for a while before the bridge's links are taken as they stand.
// Main thread only.
class PortLinks
{
public:
    // About every 100 ms while a bridge runs.
    void follow (JackBridge& bridge);

    // A new bridge replaces the one whose server went away: its links are to be restored.
    void bridgeReplaced() noexcept;

    int size() const noexcept { return (int) links.size(); }

    // Calls of follow() between two tries of the links not restored yet, and how many tries.
    static constexpr int callsBetweenTries = 10;
    static constexpr int tries = 30;

private:
    // The number of remembered links that are now made.
    int restore (JackBridge& bridge) const;

    std::vector<std::pair<juce::String, juce::String>> links; // (source, destination) full names
    int triesLeft = 0;
    int callsToNextTry = 0;
};
