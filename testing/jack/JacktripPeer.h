#pragma once

#include "JackServer.h"

// One end of a jacktrip link between two studios' JACK servers: two channels, 16 bits, a short
// jitter queue (-q 2), no automatic connection to the server's system ports. Ports
// "<client>:send_1/2" go to the network, "<client>:receive_1/2" come from it.
class JacktripPeer
{
public:
    // The server end listens on its UDP port; the client end binds its own and calls the server's.
    static std::unique_ptr<JacktripPeer> server (const JackServer& jack, const juce::String& clientName, int port);
    static std::unique_ptr<JacktripPeer> client (const JackServer& jack, const juce::String& clientName, int port,
                                                 int serverPort);

    // A hub joins many studios: it listens for them on its TCP port and gives each a UDP port
    // from udpBasePort on, and sends each the mix of all the others but not itself (-p 2).
    // In the hub's JACK server each studio's ports are named after its remote name.
    static std::unique_ptr<JacktripPeer> hub (const JackServer& jack, int port, int udpBasePort);
    static std::unique_ptr<JacktripPeer> hubClient (const JackServer& jack, const juce::String& clientName, int port, int hubPort,
                                                    const juce::String& remoteName);

    // Waits for the peer; empty once both ends met, otherwise why not (jacktrip's own words).
    juce::String waitForPeer (int timeoutMs);

    juce::String portName (const juce::String& kind, int channel) const
    {
        return name + ":" + kind + "_" + juce::String (channel + 1);
    }

    // What jacktrip reported so far: packets its receive queues lacked or had to drop (each a hole
    // or a jump in the audio), and the times it waited too long for the network. A hub reports
    // each of its streams once a second: streams is how many it has.
    struct Health
    {
        int underruns = 0, overflows = 0, longWaits = 0;
    };
    Health health (int streams = 1) const;

    const juce::String& clientName() const noexcept { return name; }
    juce::String log() const { return process->log(); }
    int stop() { return process->stop(); }

    static juce::String program() { return JackServer::findProgram ("jacktrip"); }

    // How often it reports its queues' counts: an underrun is up to this old when it shows.
    static constexpr int reportSeconds = 1;

    // count ports in a range chosen by this process's id, so that parallel runs do not meet.
    static int firstFreePortFor (int processId, int count = 2) { return 40000 + (processId % (20000 / count)) * count; }

private:
    JacktripPeer (const JackServer& jack, const juce::String& clientName, const juce::StringArray& modeArguments);

    const juce::String name;
    std::unique_ptr<ChildProgram> process;
};
