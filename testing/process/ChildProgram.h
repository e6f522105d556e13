#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// A program run as a child process, its standard output and error caught in files. It
// inherits this process's environment (the device namespace among it), with some variables
// of its own (a JACK server to use).
class ChildProgram
{
public:
    enum class Input
    {
        inherited,
        heldOpen // a pipe that stays open until closeInput(), for programs that end at end of input
    };

    // "NAME=value" entries of the environment replace the inherited variables of those names. The
    // output files go to the folder given, or to a temporary folder of the program's own.
    explicit ChildProgram (const juce::StringArray& commandLine, const juce::StringArray& environment = {},
                           const juce::File& outputFolder = {}, Input input = Input::inherited);
    ~ChildProgram(); // stop() for a program still running

    ChildProgram (const ChildProgram&) = delete;
    ChildProgram& operator= (const ChildProgram&) = delete;

    bool started() const noexcept { return processId > 0 || ended; }
    bool running();

    void interrupt(); // as Ctrl-C does
    void terminate(); // as a polite kill does
    void signal (int signalNumber);
    void closeInput(); // as Ctrl-D does, with Input::heldOpen

    // Its exit status once it ended within the time, else -1 (it keeps running).
    int waitForExit (int timeoutMs = 30000);

    // Ctrl-C, then a kill if it has not ended within the time; its exit status.
    int stop (int timeoutMs = 5000);

    juce::String output() const { return outputFile.loadFileAsString(); }
    juce::String errors() const { return errorFile.loadFileAsString(); }
    juce::String log() const { return output() + errors(); }

    // Waits until the output or errors hold the text or the program ended; whether they do.
    bool waitForLog (const juce::String& text, int timeoutMs);

private:
    juce::File ownFolder; // deleted with the program, when no folder was given
    juce::File outputFile, errorFile;
    pid_t processId = -1;
    int inputToChild = -1;
    bool ended = false;
    int exitStatus = -1;
};
