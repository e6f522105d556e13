/*
 * Starts a named jackd as a child process and polls it until it answers a client, then ends it and
 * clears its semaphores on stop. The constructor reports trouble through the failure text instead
 * of throwing, so a caller has to look at failure() before using the server.
 */
#include "JackServerProcess.h"

#include "JackPatchbay.h"

#include <chrono>
#include <thread>

namespace
{
// A server that did not end cleanly leaves its semaphores behind; only this server's go.
void removeLeftovers (const juce::String& serverName)
{
    // The underscores on both sides keep a server called "a" from taking the files of one called
    // "ab".
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/dev/shm"), false, "jack_sem.*"))
        if (entry.getFile().getFileName().contains ("_" + serverName + "_"))
            entry.getFile().deleteFile();
}
} // namespace

JackServerProcess::JackServerProcess (const juce::String& name, double sampleRate, int period) : serverName (name)
{
    const auto program = findProgram ("jackd");

    if (program.isEmpty())
    {
        failureText = "jackd is not installed (Debian package jackd2)";
        return;
    }

    // A client may answer late on a loaded machine; the server waits for it rather than
    // throwing it out (its default is half a second).
    jackd = std::make_unique<SpawnedProgram> (juce::StringArray { program, "--name", serverName, "--timeout", "5000", "-d",
                                                                  "dummy", "-r", juce::String (juce::roundToInt (sampleRate)),
                                                                  "-p", juce::String (period) },
                                              juce::StringArray { "JACK_NO_START_SERVER=1" });

    const JackPatchbay patchbay (serverName);

    // 200 tries with 50 ms between them allow about ten seconds, plus the time the probes take. A
    // jackd that ends early breaks the loop at once, and its log then tells why.
    for (int attempt = 0; attempt < 200 && jackd->running(); ++attempt)
    {
        if (patchbay.serverAnswers())
            return;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    failureText = "jackd \"" + serverName + "\" did not start: " + jackd->log().trim();
}

JackServerProcess::~JackServerProcess()
{
    stop();
}

void JackServerProcess::stop()
{
    if (jackd == nullptr)
        return;

    // The semaphores may go only after the server has ended, as it uses them while it runs.
    // Resetting the pointer makes a second stop, such as the destructor's after an explicit one,
    // do nothing.
    jackd->stop (10000);
    jackd.reset();
    removeLeftovers (serverName);
}

juce::String JackServerProcess::findProgram (const juce::String& name)
{
    for (auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin"), ":", {}))
    {
        const auto candidate = juce::File::createFileWithoutCheckingPath (folder).getChildFile (name);

        // Relative or empty PATH entries are skipped, and the first folder that holds the file
        // wins.
        if (folder.startsWith ("/") && candidate.existsAsFile())
            return candidate.getFullPathName();
    }

    return {};
}
