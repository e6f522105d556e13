/*
 * Starts a dummy-driver jackd as a child process and probes it with short-lived clients until one
 * gets in. The constructor reports failure through failureText, so a caller checks failure()
 * before using the server. Ending has an order too: stop() interrupts the process and waits for
 * it, and the destructor then deletes its folder.
 */
#include "TestJackServer.h"

#include "DeviceTestSupport.h"

#include <jack/jack.h>

#include <chrono>
#include <thread>

namespace
{
juce::String uniqueServerName()
{
    // Counts up within the process, so two unnamed servers get names ending in 1 and 2.
    static int serial = 0;
    return "bm-" + testNamespace() + "-" + juce::String (++serial);
}

// libjack's own messages (a client that finds no server yet) would only clutter the test log.
void quiet (const char*) {}
} // namespace

TestJackServer::TestJackServer (double sampleRate, int period, const juce::String& name)
    : serverName (name.isEmpty() ? uniqueServerName() : name)
{
    jack_set_error_function (quiet);
    jack_set_info_function (quiet);

    const auto jackd = jackdPath();

    if (jackd.isEmpty())
    {
        failureText = "jackd is not installed (Debian package jackd2)";
        return;
    }

    folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("jackd-" + serverName);
    folder.createDirectory();

    // A client may answer late on a loaded machine; the server waits for it rather than
    // throwing it out (its default is half a second).
    process = std::make_unique<ChildProgram> (juce::StringArray { jackd, "--name", serverName, "--timeout", "5000", "-d", "dummy",
                                                                  "-r", juce::String (juce::roundToInt (sampleRate)), "-p",
                                                                  juce::String (period) },
                                              folder);

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // With 50 ms between 100 probes, giving up takes at least five seconds. failureText is
        // still empty on this return, which marks success.
        if (acceptsClients())
            return;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    failureText = "jackd did not start: " + process->errors() + process->output();
}

TestJackServer::~TestJackServer()
{
    stop();
    folder.deleteRecursively();
}

void TestJackServer::stop()
{
    // Null when jackd was not found or stop() has already run, so the destructor can call it
    // again.
    if (process == nullptr)
        return;

    process->interrupt();
    process->waitForExit (10000);
    process.reset();
}

juce::String TestJackServer::findProgram (const juce::String& program)
{
    for (auto& folderName :
         juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin"), ":", {}))
    {
        const auto candidate = juce::File::createFileWithoutCheckingPath (folderName).getChildFile (program);

        if (folderName.startsWith ("/") && candidate.existsAsFile())
            return candidate.getFullPathName();
    }

    return {};
}

bool TestJackServer::acceptsClients() const
{
    // JackNoStartServer makes a failed probe return null instead of launching a server;
    // JackServerName makes the call read the name given last.
    jack_status_t status {};
    auto* client = jack_client_open ("bm-probe-start", (jack_options_t) (JackNoStartServer | JackServerName), &status,
                                     serverName.toRawUTF8());

    if (client == nullptr)
        return false;

    jack_client_close (client);
    return true;
}
