/*
 * Builds the loop out of separate programs and takes it apart again. start() brings them up in
 * dependency order: a JACK server, bmdev jack inside it and, for the remote mode, a second server
 * and a jacktrip pair, with ports connected once both ends exist. hops() and description() read
 * those running parts, so they belong between start() and stop(); stop() collects counters and
 * errors before it releases the parts, and leaves notes() for afterwards.
 */
#include "JackCompanion.h"

#include <unistd.h>

namespace
{
constexpr double jackRate = 48000.0;
constexpr int jackPeriod = 256;
constexpr int channels = 2;

juce::String serverName (const char* studio)
{
    // The process id keeps the servers of two demos running at the same time apart; the suffix
    // separates the two studios of one run.
    return "bm-demo-" + juce::String (getpid()) + "-" + studio;
}
} // namespace

JackCompanion::JackCompanion (Mode m, juce::File bmdevProgram) : mode (m), bmdev (std::move (bmdevProgram)) {}

JackCompanion::~JackCompanion()
{
    stop();
}

juce::String JackCompanion::missingPrograms (Mode mode)
{
    if (JackServer::findProgram ("jackd").isEmpty())
        return "jackd is not installed (Debian package jackd2)";

    if (mode == Mode::remote && JacktripPeer::program().isEmpty())
        return "jacktrip is not installed (Debian package jacktrip)";

    return {};
}

// An early return leaves the parts built so far in place; stop(), or the destructor through it,
// releases them.
juce::String JackCompanion::start (const juce::String& from, const juce::String& to)
{
    fromDevice = from;
    toDevice = to;
    stopNotes.clear();

    studio = std::make_unique<JackServer> (jackRate, jackPeriod, serverName ("a"));
    if (studio->failure().isNotEmpty())
        return studio->failure();

    bridge = std::make_unique<BmdevJack> (bmdev, studio->name(), juce::StringArray { from, to });
    if (const auto error = bridge->waitForPorts(); error.isNotEmpty())
        return error;

    const JackPatchbay patchbay (studio->name());
    // The space ends the device's part of the port name, and patch() appends the channel:
    // "bmdev:To BM 1".
    if (mode == Mode::local)
        return patch (patchbay, "bmdev:" + from + " ", "bmdev:" + to + " ");

    // Comes before any JackTrip port is named, since those ports appear only with the peer started
    // here.
    if (const auto error = startRemoteStudio(); error.isNotEmpty())
        return error;

    if (const auto error = patch (patchbay, "bmdev:" + from + " ", "JackTrip:send_"); error.isNotEmpty())
        return error;

    return patch (patchbay, "JackTrip:receive_", "bmdev:" + to + " ");
}

juce::String JackCompanion::startRemoteStudio()
{
    remoteStudio = std::make_unique<JackServer> (jackRate, jackPeriod, serverName ("b"));
    if (remoteStudio->failure().isNotEmpty())
        return remoteStudio->failure();

    const auto port = JacktripPeer::firstFreePortFor (getpid());
    localPeer = JacktripPeer::server (*studio, "JackTrip", port);
    // Both peers share one machine, so the client is given a port of its own, one above the
    // server's.
    remotePeer = JacktripPeer::client (*remoteStudio, "JackTripB", port + 1, port);

    // Waits only after both are started, because each needs the other to answer.
    for (auto* peer : { localPeer.get(), remotePeer.get() })
        if (const auto error = peer->waitForPeer (15000); error.isNotEmpty())
            return error;

    return patch (JackPatchbay (remoteStudio->name()), "JackTripB:receive_", "JackTripB:send_");
}

juce::String JackCompanion::patch (const JackPatchbay& bay, const juce::String& fromPrefix, const juce::String& toPrefix)
{
    for (int channel = 1; channel <= channels; ++channel)
        if (const auto error = bay.connect (fromPrefix + juce::String (channel), toPrefix + juce::String (channel));
            error.isNotEmpty())
            return error;

    return {};
}

juce::String JackCompanion::description() const
{
    // Dereferences the servers, so start() must have succeeded and stop() must not have run yet.
    const auto local = "bmdev jack in JACK server \"" + studio->name() + "\" (dummy, 48 kHz, 256 frames)";

    if (mode == Mode::local)
        return local + ", JACK loops \"bmdev:" + fromDevice + " n\" -> \"bmdev:" + toDevice + " n\"";

    return local + ", \"bmdev:" + fromDevice + " n\" -> jacktrip (-q 2, 127.0.0.1) -> studio B's JACK server \""
           + remoteStudio->name() + "\", which sends back what it receives -> \"bmdev:" + toDevice
           + " n\": the round trip includes the network both ways";
}

std::vector<LatencyAnatomy::Hop> JackCompanion::hops() const
{
    if (bridge == nullptr)
        return {};

    // "48000 Hz, 256 frames, ... | To BM Talkback: ... | From BM Talkback: ..."
    const auto segments = juce::StringArray::fromTokens (bridge->lastStatus(), "|", {});
    const auto segmentOf = [&segments] (const juce::String& device) {
        // The colon keeps "To BM" from matching the segment of "To BM Talkback".
        for (const auto& segment : segments)
            if (segment.trim().startsWith (device + ":"))
                return segment.trim();

        return juce::String();
    };

    std::vector<LatencyAnatomy::Hop> hops { LatencyAnatomy::fromStatus ("bmdev jack, device to JACK", segmentOf (fromDevice)) };

    // Worked out, not measured: two directions of 2 packets of 256 frames are 1024 frames, or 21.3
    // ms at 48 kHz.
    if (mode == Mode::remote)
        hops.push_back ({ "jacktrip there and back", 1000.0 * 2 * 2 * jackPeriod / jackRate,
                          "a queue of 2 packets of " + juce::String (jackPeriod) + " frames each way, and the network" });

    hops.push_back (LatencyAnatomy::fromStatus ("bmdev jack, JACK to device", segmentOf (toDevice)));
    return hops;
}

juce::String JackCompanion::stop()
{
    // No server means never started or already stopped, so a second call does nothing.
    if (studio == nullptr)
        return {};

    juce::String error;

    if (bridge != nullptr)
    {
        const auto timing = bridge->timing();
        stopNotes.add ("JACK server \"" + studio->name() + "\": " + juce::String (timing.xruns) + " xruns, "
                       + juce::String (timing.stalls) + " stalls");

        // Asked before stop(), which would hide that the program had already ended by itself.
        if (! bridge->program().running())
            error = "bmdev jack ended early: " + bridge->program().log().trim().getLastCharacters (600);
        else if (bridge->program().stop() != 0)
            error = "bmdev jack failed: " + bridge->program().log().trim().getLastCharacters (600);
    }

    for (auto* peer : { localPeer.get(), remotePeer.get() })
        if (peer != nullptr)
        {
            const auto health = peer->health();
            stopNotes.add ("jacktrip \"" + peer->clientName() + "\": " + juce::String (health.underruns) + " underruns, "
                           + juce::String (health.overflows) + " overflows, " + juce::String (health.longWaits)
                           + " long waits for the network");
        }

    // Clients go before the servers they are connected to. Clearing studio last also marks the
    // companion as stopped.
    localPeer.reset();
    remotePeer.reset();
    bridge.reset();
    remoteStudio.reset();
    studio.reset();
    return error;
}
