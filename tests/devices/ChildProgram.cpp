/*
 * Spawns a program with its standard output and error sent to files, then lets a test signal it,
 * close its input and collect its exit status. The constructor starts the child; waitForExit()
 * reaps it and sets ended, which keeps later signals and the destructor from using a process id
 * that the system may have given to another process. runBmdev() goes through startBmdev() and
 * reads the two files once the wait returns.
 */
#include "ChildProgram.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

ChildProgram::ChildProgram (const juce::StringArray& commandLine, const juce::File& outputFolder, Input input)
{
    static std::atomic<int> serial { 0 };
    const auto stem = "child-" + juce::String (++serial);
    outputFile = outputFolder.getChildFile (stem + ".out");
    errorFile = outputFolder.getChildFile (stem + ".err");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, outputFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, 2, errorFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    int inputPipe[2] { -1, -1 };
    // O_CLOEXEC keeps the child from inheriting the write end, which would stop it from ever
    // seeing end of input; adddup2 gives it the read end as descriptor 0, without that flag.
    if (input == Input::heldOpen && pipe2 (inputPipe, O_CLOEXEC) == 0)
    {
        posix_spawn_file_actions_adddup2 (&actions, inputPipe[0], 0);
        inputToChild = inputPipe[1];
    }

    std::vector<std::string> words;

    for (auto& word : commandLine)
        words.push_back (word.toStdString());

    std::vector<char*> argv;

    // argv points into words, so it is filled only once words has stopped growing: a reallocation
    // would leave the pointers dangling.
    for (auto& word : words)
        argv.push_back (word.data());

    argv.push_back (nullptr);

    if (posix_spawn (&processId, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        processId = -1;

    posix_spawn_file_actions_destroy (&actions);

    if (inputPipe[0] >= 0)
        close (inputPipe[0]);
}

ChildProgram::~ChildProgram()
{
    closeInput();

    if (processId > 0 && ! ended)
    {
        kill (processId, SIGKILL);
        waitpid (processId, nullptr, 0);
    }
}

void ChildProgram::closeInput()
{
    if (inputToChild >= 0)
        close (inputToChild);

    inputToChild = -1;
}

void ChildProgram::interrupt()
{
    signal (SIGINT);
}

void ChildProgram::signal (int signalNumber)
{
    if (processId > 0 && ! ended)
        kill (processId, signalNumber);
}

void ChildProgram::terminate()
{
    signal (SIGTERM);
}

int ChildProgram::waitForExit (int timeoutMs)
{
    if (processId <= 0)
        return -1;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! ended)
    {
        int status = 0;

        if (waitpid (processId, &status, WNOHANG) == processId)
        {
            ended = true;
            // A child ended by a signal reports as a shell does: SIGTERM, 15, gives 143.
            exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        }
        else if (std::chrono::steady_clock::now() > deadline)
        {
            // The child is left running here and not marked as ended, so a later call can wait
            // again and the destructor still kills it.
            return -1;
        }
        else
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    return exitStatus;
}

ProgramResult runBmdev (const juce::StringArray& arguments, const juce::File& outputFolder)
{
    auto child = startBmdev (arguments, outputFolder);
    const auto status = child->waitForExit();
    return { status, child->output(), child->errors() };
}

std::unique_ptr<ChildProgram> startBmdev (const juce::StringArray& arguments, const juce::File& outputFolder)
{
    juce::StringArray commandLine { BMDEV_PATH };
    commandLine.addArray (arguments);
    return std::make_unique<ChildProgram> (commandLine, outputFolder);
}
