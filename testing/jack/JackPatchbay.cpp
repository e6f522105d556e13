/*
 * Queries and wires a JACK server by running its command-line tools, one short-lived process per
 * question. Each goes through run(), whose environment names the server; the two waiting calls
 * repeat it about every 100 ms until they succeed or a steady-clock deadline passes.
 */
#include "JackPatchbay.h"

#include "ChildProgram.h"
#include "JackServer.h"

#include <chrono>
#include <thread>

JackPatchbay::JackPatchbay (const juce::String& serverName)
    : environment { "JACK_DEFAULT_SERVER=" + serverName, "JACK_NO_START_SERVER=1" }
{}

JackPatchbay::Result JackPatchbay::run (const juce::StringArray& commandLine) const
{
    ChildProgram program (commandLine, environment);
    // A tool still going after ten seconds gives -1, which the callers treat like any other
    // failure; the ChildProgram's destructor then ends it.
    const auto status = program.waitForExit (10000);
    return { status, program.log() };
}

bool JackPatchbay::serverAnswers() const
{
    return run ({ JackServer::findProgram ("jack_lsp") }).exitStatus == 0;
}

juce::StringArray JackPatchbay::ports() const
{
    const auto result = run ({ JackServer::findProgram ("jack_lsp") });
    return result.exitStatus == 0 ? juce::StringArray::fromLines (result.output.trim()) : juce::StringArray();
}

bool JackPatchbay::waitForPorts (const juce::String& prefix, int count, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        const auto names = ports();
        const auto found =
            std::count_if (names.begin(), names.end(), [&] (const juce::String& name) { return name.startsWith (prefix); });

        // The match is exact: too many ports keep this waiting just as too few do. The ports are
        // listed before the deadline is tested, so a timeout of 0 still looks once.
        if (found == count)
            return true;

        if (std::chrono::steady_clock::now() >= deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
}

juce::String JackPatchbay::connect (const juce::String& from, const juce::String& to, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        const auto result = run ({ JackServer::findProgram ("jack_connect"), from, to });

        if (result.exitStatus == 0)
            return {};

        // Tested only between runs, so a tool that hangs can stretch the wait past timeoutMs. The
        // message carries the last attempt's output.
        if (std::chrono::steady_clock::now() >= deadline)
            return "could not connect \"" + from + "\" to \"" + to + "\": " + result.output.trim();

        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
}
