/*
 * Runs a child through posix_spawn with its output and errors sent to a temporary log, and follows
 * it by its process id. That id carries the state: -1 when the start failed, positive while the
 * child has not been reaped, 0 once it has. Reaping happens in waitForExit alone, which running,
 * interrupt and stop all go through, so the exit status is collected once and then remembered.
 */
#include "SpawnedProgram.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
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
        // The "=" stays in the name, so an override of "PATH=" leaves "PATHS=" alone.
        const auto name = existing.upToFirstOccurrenceOf ("=", true, false);
        const auto replaced =
            std::any_of (overrides.begin(), overrides.end(), [&] (const juce::String& each) { return each.startsWith (name); });

        if (! replaced)
            entries.emplace_back (*entry);
    }

    for (auto& each : overrides)
        entries.push_back (each.toStdString());

    return entries;
}

// The pointers lead into the strings themselves, so the words must outlive the result and stay
// unchanged while it is used. The closing null is how the spawned program finds the end of the
// list.
std::vector<char*> pointersTo (std::vector<std::string>& words)
{
    std::vector<char*> pointers;

    for (auto& word : words)
        pointers.push_back (word.data());

    pointers.push_back (nullptr);
    return pointers;
}
} // namespace

SpawnedProgram::SpawnedProgram (const juce::StringArray& commandLine, const juce::StringArray& environment)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    const auto logPath = logFile.getFile().getFullPathName();
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logPath.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // This has to follow the open: errors then share the log's file position with the output, and
    // neither overwrites the other.
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

    std::vector<std::string> words;
    for (auto& word : commandLine)
        words.push_back (word.toStdString());

    auto environmentEntries = environmentWith (environment);
    auto argv = pointersTo (words);
    auto envp = pointersTo (environmentEntries);

    // posix_spawn does not search the PATH, so the first word has to be a path to the program.
    if (words.empty() || posix_spawn (&processId, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        processId = -1;

    posix_spawn_file_actions_destroy (&actions);
}

SpawnedProgram::~SpawnedProgram()
{
    stop();
}

bool SpawnedProgram::running()
{
    // A wait of 0 ms looks once and reaps a child that has ended. It also gives -1 when nothing
    // was started, hence the second test.
    return waitForExit (0) < 0 && processId > 0;
}

void SpawnedProgram::interrupt()
{
    // Once a child is reaped the system may give its id to another process, so the signal goes out
    // only after running() has confirmed that it is still ours.
    if (running())
        kill (processId, SIGINT);
}

int SpawnedProgram::waitForExit (int timeoutMs)
{
    if (processId <= 0)
        return exitStatus;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        int status = 0;

        if (waitpid (processId, &status, WNOHANG) == processId)
        {
            processId = 0;
            // An exit with 3 gives 3; a child ended by SIGKILL, signal 9, gives 137, as shells
            // report it.
            exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            return exitStatus;
        }

        // Tested after waitpid, so that even a timeout of 0 gets one look.
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

int SpawnedProgram::stop (int timeoutMs)
{
    if (processId <= 0)
        return exitStatus;

    interrupt();

    if (waitForExit (timeoutMs) < 0 && processId > 0)
    {
        kill (processId, SIGKILL);
        waitForExit (5000);
    }

    return exitStatus;
}

bool SpawnedProgram::waitForLog (const juce::String& text, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! log().contains (text))
    {
        // The log is read once more here, because the program may have written the text after the
        // last look and then ended.
        if (! running() || std::chrono::steady_clock::now() >= deadline)
            return log().contains (text);

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return true;
}
