#pragma once

#include "Companion.h"

#include <sys/types.h>

// The companion's side of a bridge: `bmdev loop FROM TO` running as a child process, sending
// back whatever the plug-in sends.
class CompanionLoop : public Companion
{
public:
    explicit CompanionLoop (juce::File bmdevProgram);
    ~CompanionLoop() override;

    // Empty when both devices are installed, otherwise which one is not and what to do.
    juce::String checkInstalled (const juce::StringArray& devices) const;

    // What `bmdev list` says: which devices are installed and who has them open.
    juce::String listing() const;

    // Starts the loop; empty on success, otherwise why it did not run (its own words).
    juce::String start (const juce::String& from, const juce::String& to) override;

    juce::String description() const override { return "bmdev loop \"" + loopFrom + "\" \"" + loopTo + "\""; }

    // Ctrl-C to the loop, as a user would stop it; empty when it was still running and ended
    // cleanly, otherwise what it said.
    juce::String stop() override;

private:
    juce::String outputSoFar() const;

    juce::File bmdev;
    juce::String loopFrom, loopTo;
    juce::TemporaryFile log;
    pid_t child = -1;
};

// bmdev next to this program, as installed and as built, or on the PATH.
juce::File findBmdev();
