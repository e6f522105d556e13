/*
 * Runs the loop program as a child process and judges it by how it ends. start() spawns it with
 * its output sent to a temporary log, and stop() interrupts it, waits and reads that log for the
 * reason when something went wrong. The child member ties the two together: -1 means there is
 * nothing to stop, so stop() may be called again and from the destructor.
 */
#include "CompanionLoop.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
// Polls every 20 ms instead of blocking, so a child that hangs cannot hold up the caller. On true
// the child has been reaped and status is filled in; its pid must not be waited for or signalled
// again.
bool exitedWithin (pid_t child, int milliseconds, int& status)
{
    for (int waited = 0; waited <= milliseconds; waited += 20)
    {
        if (waitpid (child, &status, WNOHANG) == child)
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return false;
}
} // namespace

juce::File findBmdev()
{
    const auto here = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    for (const auto& candidate : { here.getChildFile ("bmdev"), here.getChildFile ("../bmdev/bmdev") })
        if (candidate.existsAsFile())
            return candidate;

    // getChildFile() keeps an absolute folder as it is and resolves a relative PATH entry against
    // the working directory.
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (const auto candidate = juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile ("bmdev");
            candidate.existsAsFile())
            return candidate;

    return {};
}

CompanionLoop::CompanionLoop (juce::File bmdevProgram) : bmdev (std::move (bmdevProgram)) {}

CompanionLoop::~CompanionLoop()
{
    stop();
}

juce::String CompanionLoop::listing() const
{
    juce::ChildProcess list;

    if (! list.start (juce::StringArray { bmdev.getFullPathName(), "list" }))
        return "could not run " + bmdev.getFullPathName();

    return list.readAllProcessOutput();
}

juce::String CompanionLoop::checkInstalled (const juce::StringArray& devices) const
{
    const auto lines = juce::StringArray::fromLines (listing());

    for (const auto& device : devices)
    {
        // The colon belongs to the match: a line for "To BM Talkback" must not count as one for
        // "To BM".
        const auto installed = std::any_of (lines.begin(), lines.end(),
                                            [&] (const juce::String& line) { return line.startsWith (device + ": installed"); });

        if (! installed)
            return "device \"" + device + "\" not installed (bmdev install installs the four devices)";
    }

    return {};
}

juce::String CompanionLoop::start (const juce::String& from, const juce::String& to)
{
    loopFrom = from;
    loopTo = to;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    const auto logPath = log.getFile().getFullPathName();
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logPath.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Both streams share one open file and its write position, so neither overwrites the other's
    // text.
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

    const auto program = bmdev.getFullPathName();
    char* arguments[] = { const_cast<char*> (program.toRawUTF8()), const_cast<char*> ("loop"),
                          const_cast<char*> (from.toRawUTF8()), const_cast<char*> (to.toRawUTF8()), nullptr };
    const auto spawned = posix_spawn (&child, arguments[0], &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);

    if (spawned != 0)
    {
        child = -1;
        return "could not start " + program + ": " + juce::String (strerror (spawned));
    }

    // A loop that cannot open its devices ends at once and says why.
    int status = 0;
    if (exitedWithin (child, 500, status))
    {
        child = -1;
        return "bmdev loop ended: " + outputSoFar().trim();
    }

    return {};
}

juce::String CompanionLoop::stop()
{
    if (child < 0)
        return {};

    int status = 0;
    // Zero means the child has not ended yet. One that ended by itself counts as failed below,
    // even with exit code 0, because the loop should run until it is interrupted.
    const auto wasRunning = waitpid (child, &status, WNOHANG) == 0;

    if (wasRunning)
    {
        kill (child, SIGINT);

        if (! exitedWithin (child, 3000, status))
        {
            kill (child, SIGKILL);
            waitpid (child, &status, 0);
        }
    }

    child = -1;
    const auto clean = wasRunning && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    return clean ? juce::String() : "bmdev loop failed: " + outputSoFar().trim();
}

juce::String CompanionLoop::outputSoFar() const
{
    return log.getFile().loadFileAsString();
}
