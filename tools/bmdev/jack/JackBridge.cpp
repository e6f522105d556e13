/*
 * Runs a JACK client whose ports are tied to virtual devices, one link per device. JACK's process
 * callback hands each link its port buffers, while the other callbacks only record a new period,
 * an xrun or the server's end in shared variables. The owner's regular calls of keepDevicesOpen
 * pick up the new period and the failures and pass them to the links. A bridge is made by connect,
 * which registers the ports, and starts carrying audio with activate.
 */
#include "JackBridge.h"

#include "DeviceNaming.h"
#include "DeviceToJack.h"
#include "JackToDevice.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>

namespace
{
bool isToDevice (const juce::String& deviceName)
{
    return deviceName == DeviceNaming::toBmTalkback || deviceName == DeviceNaming::toBm;
}

juce::String statusText (jack_status_t status)
{
    // The status is a set of bits and several may be set at once; the first match here decides the
    // message.
    if ((status & JackServerFailed) != 0)
        return "no JACK server is running under that name";
    if ((status & JackNameNotUnique) != 0)
        return "the client name is taken";
    if ((status & JackVersionError) != 0)
        return "the server speaks another protocol version";
    return "the server refused the client (status " + juce::String ((int) status) + ")";
}
} // namespace

std::unique_ptr<JackBridge> JackBridge::connect (const Options& options, juce::String& error)
{
    const auto server = options.serverName.isNotEmpty()
                            ? options.serverName
                            : juce::SystemStats::getEnvironmentVariable ("JACK_DEFAULT_SERVER", "default");

    // JackNoStartServer: a server is the user's to start, never this client's.
    jack_status_t status {};
    auto* client = jack_client_open (options.clientName.toRawUTF8(), (jack_options_t) (JackNoStartServer | JackServerName),
                                     &status, server.toRawUTF8());

    if (client == nullptr)
    {
        error = "Cannot connect to the JACK server \"" + server + "\": " + statusText (status) + ".";
        return nullptr;
    }

    std::unique_ptr<JackBridge> bridge (new JackBridge (client, server));

    // Returning here destroys the bridge, which closes the client and with it any ports already
    // registered.
    if (! bridge->registerPorts (options, error))
        return nullptr;

    return bridge;
}

JackBridge::JackBridge (jack_client_t* jackClient, const juce::String& serverName)
    : client (jackClient)
    , server (serverName)
    , rate ((double) jack_get_sample_rate (jackClient))
    , currentPeriod ((int) jack_get_buffer_size (jackClient))
    , periodOfLinks (currentPeriod.load())
    , stallWatch (rate)
{
    // JACK wants its callbacks set before the client is activated, which happens later in
    // activate().
    jack_set_process_callback (client, processCallback, this);
    jack_set_xrun_callback (client, xrunCallback, this);
    jack_set_buffer_size_callback (client, bufferSizeCallback, this);
    // jackd calls the first; PipeWire's JACK of Debian 12 only the second, when its server goes.
    jack_on_info_shutdown (client, shutdownCallback, this);
    jack_on_shutdown (client, plainShutdownCallback, this);
}

// The order matters: the process callback is stopped first, so that it no longer runs the links,
// then silence is written, the devices are closed, and the client goes last. With the server gone
// there is nothing to deactivate, but the client must still be closed.
JackBridge::~JackBridge()
{
    if (active && ! serverGone())
        jack_deactivate (client);

    leaveSilence();

    for (auto& link : deviceLinks)
        link->closeDevice();

    jack_client_close (client);
}

void JackBridge::leaveSilence()
{
    // Every device written at once, so that stopping takes the time of one.
    auto anyWritten = false;
    // The call stands left of the || so that it is made for every link; the other way round, the
    // first success would skip the rest.
    for (auto& link : deviceLinks)
        anyWritten = link->writeSilence() || anyWritten;

    if (anyWritten)
        std::this_thread::sleep_for (std::chrono::milliseconds (DeviceSession::clearingMs));
}

bool JackBridge::registerPorts (const Options& options, juce::String& error)
{
    const JackDeviceLink::Timing timing { rate, periodOfLinks, JackDeviceLink::deviceBufferSizeFor (rate, periodOfLinks),
                                          options.fixedCushion };

    for (auto& name : options.deviceNames)
    {
        const auto toJack = isToDevice (name);
        std::unique_ptr<JackDeviceLink> link;

        if (toJack)
            link = std::make_unique<DeviceToJack> (name, timing, largestPeriod);
        else
            link = std::make_unique<JackToDevice> (name, timing, largestPeriod);

        // This pointer does not own the link. It stays valid when the unique_ptr is moved into
        // deviceLinks below, because the link itself does not move.
        LinkPorts entry { link.get(), {} };

        for (int channel = 0; channel < VirtualDeviceFormat::numChannels; ++channel)
        {
            // portName() builds the same text again, so the two must change together.
            const auto portShortName = name + " " + juce::String (channel + 1);
            // Directions are seen from JACK: a device that sends into JACK needs an output port.
            entry.ports[channel] = jack_port_register (client, portShortName.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE,
                                                       toJack ? JackPortIsOutput : JackPortIsInput, 0);

            if (entry.ports[channel] == nullptr)
            {
                error = "JACK refused the port \"" + portShortName + "\".";
                return false;
            }
        }

        // The process callback walks this list without a lock; it is filled and sorted before
        // activation, so the callback finds it complete.
        linkPorts.push_back (entry);
        deviceLinks.push_back (std::move (link));
    }

    // The ports that carry audio into JACK are filled first in every period, so that a link from
    // one of them to one of the bridge's own playback ports carries it: PipeWire's JACK gives an
    // input linked to its own client's output silence until that output's buffer was taken in
    // the period, and jackd hands it the output's buffer as it stands.
    std::stable_partition (linkPorts.begin(), linkPorts.end(),
                           [] (const LinkPorts& entry) { return entry.link->carriesToJack(); });
    return true;
}

bool JackBridge::activate (juce::String& error)
{
    if (jack_activate (client) != 0)
    {
        error = "The JACK server \"" + server + "\" did not start the client.";
        return false;
    }

    // Set only after success, so that the destructor deactivates only a client that was started.
    active = true;
    // Tends the devices at once instead of waiting for the owner's first regular call.
    keepDevicesOpen();
    return true;
}

// Meant to be called regularly, outside the audio callbacks. Each call compares the period and the
// failure count with those of the call before and tells the links what changed.
void JackBridge::keepDevicesOpen()
{
    const auto newPeriod = period();
    const auto periodMoved = newPeriod != periodOfLinks;
    periodOfLinks = newPeriod;

    const auto serverFailures = xruns() + stalls();
    // It is the change that counts, not the total: going from 3 failures to 4 reports a failure on
    // this call, and the next call reports none if the count stays at 4.
    const auto serverFailed = serverFailures != serverFailuresSeen;
    serverFailuresSeen = serverFailures;
    const auto now = juce::Time::getMillisecondCounterHiRes() * 1.0e-3;

    for (auto& link : deviceLinks)
    {
        link->keepDeviceOpen();

        if (periodMoved)
            link->periodChanged (newPeriod);

        link->followMachine (serverFailed, now);
    }
}

juce::String JackBridge::goneReason() const
{
    // The text is looked at only once the server is known to be gone, because shutdownCallback
    // writes it just before it sets that flag.
    return serverGone() ? juce::String::fromUTF8 (reasonText) : juce::String();
}

juce::String JackBridge::clientName() const
{
    // Asked of JACK and not taken from the options: the client does not insist on its exact name,
    // so the server may have given it a different one.
    return juce::String::fromUTF8 (jack_get_client_name (client));
}

juce::String JackBridge::portName (const JackDeviceLink& link, int channel) const
{
    return clientName() + ":" + link.deviceName() + " " + juce::String (channel + 1);
}

std::vector<std::pair<juce::String, juce::String>> JackBridge::portConnections() const
{
    std::vector<std::pair<juce::String, juce::String>> connections;

    for (const auto& entry : linkPorts)
    {
        for (auto* port : entry.ports)
        {
            const auto own = juce::String::fromUTF8 (jack_port_name (port));
            const auto isOutput = (jack_port_flags (port) & JackPortIsOutput) != 0;

            if (auto** peers = jack_port_get_all_connections (client, port))
            {
                for (auto** peer = peers; *peer != nullptr; ++peer)
                {
                    const auto other = juce::String::fromUTF8 (*peer);
                    // Each pair has the source first, whichever end belongs to the bridge.
                    auto link = isOutput ? std::pair { own, other } : std::pair { other, own };

                    // A link between two of the bridge's own ports shows at both.
                    if (std::find (connections.begin(), connections.end(), link) == connections.end())
                        connections.push_back (std::move (link));
                }

                // The array belongs to libjack's allocator; the names were copied into strings
                // above.
                jack_free (peers);
            }
        }
    }

    return connections;
}

bool JackBridge::connectPorts (const juce::String& source, const juce::String& destination)
{
    const auto result = jack_connect (client, source.toRawUTF8(), destination.toRawUTF8());
    // EEXIST means that the ports are already connected, which is just as good.
    return result == 0 || result == EEXIST;
}

// Runs on JACK's real-time thread once per period, so it must not block or allocate. It first
// works out how many frames were missed since the last run, then lets every link handle its ports
// with that number.
int JackBridge::processCallback (jack_nframes_t numFrames, void* bridgePointer)
{
    auto& bridge = *static_cast<JackBridge*> (bridgePointer);
    jack_nframes_t cycleFrames = 0;
    jack_time_t cycleStartUs = 0, nextCycleUs = 0;
    float periodUs = 0.0f;
    jack_get_cycle_times (bridge.client, &cycleFrames, &cycleStartUs, &nextCycleUs, &periodUs);
    const auto missed = bridge.stallWatch.framesMissed ((int64_t) jack_get_time(), (int) numFrames, cycleFrames);
    // The count is 64-bit but the links take an int, so a huge gap is capped at the largest int
    // instead of wrapping to a negative number.
    const auto missedFrames = (int) std::min (missed, (int64_t) std::numeric_limits<int>::max());
    bridge.stallCount.store (bridge.stallWatch.stalls(), std::memory_order_relaxed);
    bridge.lateWakeCount.store (bridge.stallWatch.lateWakes(), std::memory_order_relaxed);
    bridge.passedOver.fetch_add ((uint64_t) missedFrames, std::memory_order_relaxed);

    for (auto& entry : bridge.linkPorts)
    {
        float* buffers[VirtualDeviceFormat::numChannels];

        // The buffers are fetched anew in each period, since JACK does not promise that they stay
        // in place.
        for (int channel = 0; channel < VirtualDeviceFormat::numChannels; ++channel)
            buffers[channel] = static_cast<float*> (jack_port_get_buffer (entry.ports[channel], numFrames));

        entry.link->process (buffers, (int) numFrames, missedFrames);
    }

    return 0;
}

int JackBridge::bufferSizeCallback (jack_nframes_t newPeriod, void* bridgePointer)
{
    // Only noted here; the links hear of it from the next keepDevicesOpen().
    static_cast<JackBridge*> (bridgePointer)->currentPeriod.store ((int) newPeriod, std::memory_order_relaxed);
    return 0;
}

int JackBridge::xrunCallback (void* bridgePointer)
{
    static_cast<JackBridge*> (bridgePointer)->xrunCount.fetch_add (1, std::memory_order_relaxed);
    return 0;
}

void JackBridge::shutdownCallback (jack_status_t, const char* reason, void* bridgePointer)
{
    auto& bridge = *static_cast<JackBridge*> (bridgePointer);

    // Both shutdown callbacks may fire for one server, so only the first gets through; a later one
    // cannot overwrite the text while it is being read.
    if (! bridge.shutdownTaken.test_and_set())
    {
        std::strncpy (bridge.reasonText, reason != nullptr ? reason : "", sizeof (bridge.reasonText) - 1);
        // Stored last and with release order, so that a thread that sees the flag with acquire
        // order also sees the finished text.
        bridge.gone.store (true, std::memory_order_release);
    }
}

void JackBridge::plainShutdownCallback (void* bridgePointer)
{
    // JACK's plain callback brings no reason, so one is supplied here and the shared path does the
    // rest.
    shutdownCallback (JackFailure, "the server closed the connection", bridgePointer);
}
