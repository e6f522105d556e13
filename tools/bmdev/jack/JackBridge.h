#pragma once

#include "JackDeviceLink.h"
#include "JackStallWatch.h"
#include "VirtualDeviceFormat.h"

#include <juce_core/juce_core.h>

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

// The companion's devices as ports of a JACK client: the "To" devices' audio enters JACK on
// capture ports, JACK's audio on the "From" devices' playback ports reaches the host. Each
// device has two ports, "<device> 1" and "<device> 2".
class JackBridge
{
public:
    struct Options
    {
        juce::String serverName; // empty: the default server (JACK_DEFAULT_SERVER, else "default")
        juce::String clientName = "bmdev";
        juce::StringArray deviceNames; // canonical names
        int fixedCushion = 0;          // frames at the devices' rate; 0: each stream's follows the machine
    };

    // Connects to a running server (never starts one) and registers the ports; nothing on a
    // failure, which error then names.
    static std::unique_ptr<JackBridge> connect (const Options& options, juce::String& error);

    ~JackBridge(); // leaves JACK, leaves silence in the devices it wrote, then closes them

    JackBridge (const JackBridge&) = delete;
    JackBridge& operator= (const JackBridge&) = delete;

    // Starts JACK's calls; false with the server's refusal in error.
    bool activate (juce::String& error);

    // Main thread, about every 100 ms: devices removed are closed, devices installed opened, and
    // the streams' cushions follow what the machine needs.
    void keepDevicesOpen();

    // Set once the server shut the client down or went away.
    bool serverGone() const noexcept { return gone.load (std::memory_order_acquire); }
    juce::String goneReason() const;

    juce::String clientName() const;
    juce::String serverName() const { return server; }
    double sampleRate() const noexcept { return rate; }
    int period() const noexcept { return currentPeriod.load (std::memory_order_relaxed); }
    uint32_t xruns() const noexcept { return xrunCount.load (std::memory_order_relaxed); }

    // Times the server stalled and passed over periods (see JackStallWatch), and the frames it
    // passed over in all.
    uint32_t stalls() const noexcept { return stallCount.load (std::memory_order_relaxed); }
    uint64_t framesPassedOver() const noexcept { return passedOver.load (std::memory_order_relaxed); }

    // Times the server called the bridge a period late or later (see JackStallWatch).
    uint32_t lateWakes() const noexcept { return lateWakeCount.load (std::memory_order_relaxed); }

    const std::vector<std::unique_ptr<JackDeviceLink>>& links() const noexcept { return deviceLinks; }

    // "<client>:<device> <channel>", as jack_connect takes it.
    juce::String portName (const JackDeviceLink& link, int channel) const;

    // Main thread: every link between one of the bridge's ports and another port, as (source,
    // destination) full names, each once.
    std::vector<std::pair<juce::String, juce::String>> portConnections() const;

    // Main thread: links the two ports; true when they are linked (already, or now).
    bool connectPorts (const juce::String& source, const juce::String& destination);

    // The longest period the bridge carries; JACK allows no longer one.
    static constexpr int largestPeriod = 8192;

private:
    JackBridge (jack_client_t* client, const juce::String& serverName);
    bool registerPorts (const Options& options, juce::String& error);
    void leaveSilence();

    static int processCallback (jack_nframes_t numFrames, void* bridge);

    static int xrunCallback (void* bridge);
    static int bufferSizeCallback (jack_nframes_t newPeriod, void* bridge);
    static void shutdownCallback (jack_status_t, const char* reason, void* bridge);
    static void plainShutdownCallback (void* bridge);

    struct LinkPorts
    {
        JackDeviceLink* link;
        jack_port_t* ports[VirtualDeviceFormat::numChannels];
    };

    jack_client_t* const client;
    const juce::String server;
    const double rate;
    std::vector<std::unique_ptr<JackDeviceLink>> deviceLinks;
    std::vector<LinkPorts> linkPorts; // fixed before activation, read by the process callback
    bool active = false;

    std::atomic<int> currentPeriod;
    int periodOfLinks;               // main thread: the period the links' cushions cover
    uint32_t serverFailuresSeen = 0; // main thread: xruns and stalls, at the last look

    std::atomic<uint32_t> xrunCount { 0 };
    std::atomic<uint32_t> stallCount { 0 };
    std::atomic<uint64_t> passedOver { 0 };
    std::atomic<uint32_t> lateWakeCount { 0 };
    JackStallWatch stallWatch;                         // the process thread's
    std::atomic_flag shutdownTaken = ATOMIC_FLAG_INIT; // the first shutdown callback writes the reason
    std::atomic<bool> gone { false };
    char reasonText[256] {}; // written once, before gone is set
};
