/*
 * Forwards to one of two kinds of server, chosen once in the constructor from the test's
 * environment. One pointer is set and the other stays null, so the methods need to test
 * pipewireServer only.
 */
#include "TestJackServer.h"

TestJackServer::TestJackServer (double sampleRate, int framesPerPeriod) : rate (sampleRate), period (framesPerPeriod)
{
    if (PipeWireServer::isTheJackServer())
        pipewireServer = std::make_unique<PipeWireServer> (rate, period);
    else
        jackd = std::make_unique<JackServer> (rate, period);
}

const juce::String& TestJackServer::name() const
{
    return pipewireServer != nullptr ? pipewireServer->name() : jackd->name();
}

const juce::String& TestJackServer::failure() const
{
    return pipewireServer != nullptr ? pipewireServer->failure() : jackd->failure();
}

void TestJackServer::stop()
{
    if (pipewireServer != nullptr)
        pipewireServer->stop();
    else
        jackd->stop();
}

bool TestJackServer::restart()
{
    if (pipewireServer != nullptr)
        return pipewireServer->restart();

    // A copy, because name() refers into the object the next line destroys. That reset must come
    // first: the assignment alone would start the new server while the old one still held the
    // name.
    const auto serverName = jackd->name();
    jackd.reset();
    jackd = std::make_unique<JackServer> (rate, period, serverName);
    return jackd->failure().isEmpty();
}
