#pragma once

#include "CompanionDevices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <thread>

// A DAW under load, for the two-thread stresses: it plays noise through a processor for a
// while, mostly paced in real time, now and then as fast as it can, and changes its rate
// (preparing again), its block size and its transport, and resets the processor as it goes.
struct BusyHost
{
    unsigned seed;
    int seconds;
    int channels;
    float inputGain;                                          // of the noise the host plays
    float heardAbove;                                         // a block whose first channel peaks above this was heard
    std::function<void (int count)> alsoChange = [] (int) {}; // the plug-in's own changes, at each block

    // Returns how many blocks were heard.
    int run (juce::AudioProcessor& processor, ScriptedPlayHead& playHead) const;
};

// An editor reading and moving a processor from its own thread: a tick every 2 ms until it goes.
class EditorTicks
{
public:
    explicit EditorTicks (std::function<void (int tick)> onTick);
    ~EditorTicks();

    EditorTicks (const EditorTicks&) = delete;
    EditorTicks& operator= (const EditorTicks&) = delete;

private:
    std::atomic<bool> running { true };
    std::thread thread;
};
