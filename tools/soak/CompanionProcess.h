#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <thread>

// One bm_soak_companion job in a process of its own, its lines gathered as they come.
class CompanionProcess
{
public:
    CompanionProcess (const juce::File& program, const juce::StringArray& arguments);
    ~CompanionProcess();

    bool started() const { return running; }

    // Lines printed since the last call.
    juce::StringArray takeLines();

    // Waits for the job's end (it stops by itself) and gathers its last lines.
    void waitForEnd (int timeoutMs);

private:
    juce::ChildProcess process;
    bool running = false;
    std::mutex lock;
    juce::StringArray lines;
    std::thread reader;
};
