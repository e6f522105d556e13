#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// A program run in the background, its output and errors caught in one log file, with some
// environment variables of its own (a device namespace, a JACK server to use).
class SpawnedProgram
{
public:
    // "NAME=value" entries replace the inherited variables of those names.
    SpawnedProgram (const juce::StringArray& commandLine, const juce::StringArray& environment = {});
    ~SpawnedProgram(); // Ctrl-C to a program still running, then a kill if it does not end

    SpawnedProgram (const SpawnedProgram&) = delete;
    SpawnedProgram& operator= (const SpawnedProgram&) = delete;

    bool started() const noexcept { return processId > 0; }
    bool running();

    void interrupt(); // as Ctrl-C does

    // Its exit status once it ended within the time, else -1 (it keeps running).
    int waitForExit (int timeoutMs);

    // Ctrl-C, then a kill if it has not ended within the time; its exit status.
    int stop (int timeoutMs = 5000);

    juce::String log() const { return logFile.getFile().loadFileAsString(); }

    // Waits until the log holds the text or the program ended; whether it does.
    bool waitForLog (const juce::String& text, int timeoutMs);

private:
    juce::TemporaryFile logFile;
    pid_t processId = -1;
    int exitStatus = -1;
};
