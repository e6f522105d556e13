#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// A program run as a child process (it inherits the test's device namespace), its
// standard output and error caught in files.
class ChildProgram
{
public:
    enum class Input
    {
        inherited,
        heldOpen // a pipe that stays open until closeInput(), for programs that end at end of input
    };

    ChildProgram (const juce::StringArray& commandLine, const juce::File& outputFolder, Input input = Input::inherited);
    ~ChildProgram(); // ends a child still running

    ChildProgram (const ChildProgram&) = delete;
    ChildProgram& operator= (const ChildProgram&) = delete;

    void interrupt(); // as Ctrl-C does
    void terminate(); // as a polite kill does
    void signal (int signalNumber);
    void closeInput(); // as Ctrl-D does, with Input::heldOpen

    // Waits for the child to end; its exit status, or -1 after the time-out (then it is killed).
    int waitForExit (int timeoutMs = 30000);

    juce::String output() const { return outputFile.loadFileAsString(); }
    juce::String errors() const { return errorFile.loadFileAsString(); }

private:
    juce::File outputFile, errorFile;
    pid_t processId = -1;
    int inputToChild = -1;
    bool ended = false;
    int exitStatus = -1;
};

struct ProgramResult
{
    int exitStatus;
    juce::String output, errors;
};

// Runs bmdev to its end.
ProgramResult runBmdev (const juce::StringArray& arguments, const juce::File& outputFolder);

// bmdev in the background.
std::unique_ptr<ChildProgram> startBmdev (const juce::StringArray& arguments, const juce::File& outputFolder);
