/*
 * Runs a jackd with the dummy driver as a child process and cleans up after it. The constructor
 * returns once a JackPatchbay query succeeds; if the program is absent, exits early or never
 * answers, failureText says so instead. The destructor ends the server through stop().
 */
#include "JackServer.h"

#include "JackPatchbay.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace
{
juce::String uniqueServerName()
{
    // In process 4321 the first two names are bm-4321-1 and bm-4321-2: the id separates test
    // processes running at once, the serial separates servers within one.
    static int serial = 0;
    return "bm-" + juce::String (getpid()) + "-" + juce::String (++serial);
}

// A server that did not end cleanly leaves its semaphores behind; only this server's go.
void removeLeftovers (const juce::String& serverName)
{
    // The underscores on both sides keep bm-4321-1 from matching the files of bm-4321-10.
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/dev/shm"), false, "jack_sem.*"))
        if (entry.getFile().getFileName().contains ("_" + serverName + "_"))
            entry.getFile().deleteFile();
}
} // namespace

JackServer::JackServer (double sampleRate, int period, const juce::String& name)
    : serverName (name.isEmpty() ? uniqueServerName() : name)
{
    const auto program = findProgram ("jackd");

    if (program.isEmpty())
    {
        failureText = "jackd is not installed (Debian package jackd2)";
        return;
    }

    // A client may answer late on a loaded machine; the server waits for it rather than
    // throwing it out (its default is half a second).
    jackd = std::make_unique<ChildProgram> (juce::StringArray { program, "--name", serverName, "--timeout", "5000", "-d", "dummy",
                                                                "-r", juce::String (juce::roundToInt (sampleRate)), "-p",
                                                                juce::String (period) },
                                            juce::StringArray { "JACK_NO_START_SERVER=1" });

    const JackPatchbay patchbay (serverName);

    // 200 pauses of 50 ms make about ten seconds, plus the time the queries take. A jackd that
    // exits ends the wait early, and its log goes into the failure text.
    for (int attempt = 0; attempt < 200 && jackd->running(); ++attempt)
    {
        if (patchbay.serverAnswers())
            return;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    failureText = "jackd \"" + serverName + "\" did not start: " + jackd->log().trim();
}

JackServer::~JackServer()
{
    stop();
}

int JackServer::stop()
{
    // Null when jackd was never launched or is already stopped, so the destructor's call after an
    // explicit stop() does nothing.
    if (jackd == nullptr)
        return -1;

    const auto status = jackd->stop (10000);
    jackd.reset();
    // Only after the process has been ended, since a running server still needs its semaphores.
    removeLeftovers (serverName);
    return status;
}

juce::String JackServer::findProgram (const juce::String& name)
{
    for (auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin"), ":", {}))
    {
        const auto candidate = juce::File::createFileWithoutCheckingPath (folder).getChildFile (name);

        if (folder.startsWith ("/") && candidate.existsAsFile())
            return candidate.getFullPathName();
    }

    return {};
}
