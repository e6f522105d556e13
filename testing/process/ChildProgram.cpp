/*
 * Runs a program as a child process with its output going to two files, and waits for it, signals
 * it or searches its log. The constructor spawns it; waitForExit is the one place that reaps it,
 * setting ended and exitStatus for the other methods. Once reaped, its process id may pass to
 * another process, so signals are sent only while ended is false.
 */
#include "ChildProgram.h"

#include <algorithm>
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

namespace
{
std::vector<std::string> environmentWith (const juce::StringArray& overrides)
{
    std::vector<std::string> entries;

    for (auto** entry = environ; *entry != nullptr; ++entry)
    {
        const juce::String existing (*entry);
        // The name keeps its "=": without it, an inherited JACK would count as replaced by
        // JACK_NO_START_SERVER=1, which merely starts with the same letters.
        const auto name = existing.upToFirstOccurrenceOf ("=", true, false);
        const auto replaced =
            std::any_of (overrides.begin(), overrides.end(), [&] (const juce::String& each) { return each.startsWith (name); });

        // Left out rather than overridden later, since with two entries of one name a lookup
        // commonly finds the first, the inherited one.
        if (! replaced)
            entries.emplace_back (*entry);
    }

    for (auto& each : overrides)
        entries.push_back (each.toStdString());

    return entries;
}

// The pointers lead into the strings themselves, so words must outlive them unchanged. The null at
// the end is how the spawned program's argument and environment lists are terminated.
std::vector<char*> pointersTo (std::vector<std::string>& words)
{
    std::vector<char*> pointers;

    for (auto& word : words)
        pointers.push_back (word.data());

    pointers.push_back (nullptr);
    return pointers;
}
} // namespace

ChildProgram::ChildProgram (const juce::StringArray& commandLine, const juce::StringArray& environment,
                            const juce::File& outputFolder, Input input)
{
    auto folder = outputFolder;

    // Only a folder made here is noted in ownFolder, and so deleted by the destructor; a caller's
    // folder stays, with the output files in it.
    if (folder == juce::File())
    {
        ownFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("bm-child", {}, false);
        ownFolder.createDirectory();
        folder = ownFolder;
    }

    // Counted across the whole process, so children that share a folder get different files;
    // atomic in case several threads start children.
    static std::atomic<int> serial { 0 };
    const auto stem = "child-" + juce::String (++serial);
    outputFile = folder.getChildFile (stem + ".out");
    errorFile = folder.getChildFile (stem + ".err");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outputFile.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errorFile.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);

    int inputPipe[2] { -1, -1 };
    // O_CLOEXEC closes both pipe ends when a child's program starts, while the copy made on
    // standard input stays open. The child therefore holds no writing end of its own and sees the
    // end of its input once closeInput() runs.
    if (input == Input::heldOpen && pipe2 (inputPipe, O_CLOEXEC) == 0)
    {
        posix_spawn_file_actions_adddup2 (&actions, inputPipe[0], STDIN_FILENO);
        inputToChild = inputPipe[1];
    }

    std::vector<std::string> words;
    for (auto& word : commandLine)
        words.push_back (word.toStdString());

    auto environmentEntries = environmentWith (environment);
    auto argv = pointersTo (words);
    auto envp = pointersTo (environmentEntries);

    // posix_spawn does not search the PATH, so the first word has to be a path. After a failure,
    // processId -1 makes the waiting and signalling methods return at once.
    if (words.empty() || posix_spawn (&processId, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        processId = -1;

    posix_spawn_file_actions_destroy (&actions);

    // The child has its own copy of the reading end; the parent keeps just the writing one.
    if (inputPipe[0] >= 0)
        close (inputPipe[0]);
}

ChildProgram::~ChildProgram()
{
    closeInput();
    stop();

    if (ownFolder != juce::File())
        ownFolder.deleteRecursively();
}

bool ChildProgram::running()
{
    // A wait of 0 polls once, and reaps a child that has just ended.
    return processId > 0 && waitForExit (0) < 0;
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

void ChildProgram::terminate()
{
    signal (SIGTERM);
}

void ChildProgram::signal (int signalNumber)
{
    if (running())
        kill (processId, signalNumber);
}

int ChildProgram::waitForExit (int timeoutMs)
{
    if (processId <= 0 || ended)
        return exitStatus;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        int status = 0;

        if (waitpid (processId, &status, WNOHANG) == processId)
        {
            ended = true;
            // A child that exits with 3 gives 3; one ended by signal 9 gives 137, as a shell
            // reports it.
            exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            return exitStatus;
        }

        // Tested after the poll, so a timeout of 0 still notices a finished child. Here -1 means
        // it is still running.
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

int ChildProgram::stop (int timeoutMs)
{
    if (processId <= 0 || ended)
        return exitStatus;

    interrupt();

    if (waitForExit (timeoutMs) < 0 && ! ended)
    {
        // SIGKILL cannot be caught or ignored; the second wait is there to reap the child and
        // record its status.
        kill (processId, SIGKILL);
        waitForExit (5000);
    }

    return exitStatus;
}

bool ChildProgram::waitForLog (const juce::String& text, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! log().contains (text))
    {
        // The log is read once more because the text may have arrived after the loop's check, just
        // before the child ended or the time ran out.
        if (! running() || std::chrono::steady_clock::now() >= deadline)
            return log().contains (text);

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return true;
}
