#include "PipeWireServer.h"

#include "JackServer.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace
{
juce::File uniqueFolder()
{
    // Process id and serial together keep servers that are alive at the same time in separate
    // folders.
    static int serial = 0;
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("bm-pw-" + juce::String (getpid()) + "-" + juce::String (++serial));
}

// The modules a JACK client needs and nothing else: no sound card, no session manager, no
// D-Bus. The dummy driver runs the graph on the system's clock whenever a client is active.
// Its data loop runs at real-time priority, as in PipeWire's own server: late on a busy machine,
// its timer makes the periods up back to back, faster than the clients finish them, and each
// client then misses some, which PipeWire counts as no xrun. Root takes SCHED_FIFO itself; a
// user without real-time limits keeps the ordinary scheduling (nofail).
juce::String configuration (const juce::String& socketPath, double sampleRate, int quantum)
{
    const auto rate = juce::String (juce::roundToInt (sampleRate));
    return "context.properties = {\n"
           "    core.daemon = true\n"
           "    core.name = \""
           + socketPath
           + "\"\n"
             "    default.clock.rate = "
           + rate + "\n    default.clock.allowed-rates = [ " + rate
           + " ]\n"
             "    default.clock.quantum = "
           + juce::String (quantum)
           + "\n"
             "    default.clock.min-quantum = 16\n"
             "    default.clock.max-quantum = 8192\n"
             "    support.dbus = false\n"
             "}\n"
             "context.spa-libs = {\n"
             "    support.* = support/libspa-support\n"
             "}\n"
             "context.modules = [\n"
             "    { name = libpipewire-module-rt args = { nice.level = -11 rt.prio = 88 } flags = [ ifexists nofail ] }\n"
             "    { name = libpipewire-module-protocol-native }\n"
             "    { name = libpipewire-module-metadata }\n"
             "    { name = libpipewire-module-spa-node-factory }\n"
             "    { name = libpipewire-module-client-node }\n"
             "    { name = libpipewire-module-access }\n"
             "    { name = libpipewire-module-adapter }\n"
             "    { name = libpipewire-module-link-factory }\n"
             "]\n"
             "context.objects = [\n"
             "    { factory = spa-node-factory\n"
             "        args = { factory.name = support.node.driver node.name = Dummy-Driver priority.driver = 20000 }\n"
             "    }\n"
             "]\n";
}
} // namespace

// socketPath is built from folder, so folder must stay declared before it in the class.
PipeWireServer::PipeWireServer (double sampleRate, int quantum)
    : folder (uniqueFolder())
    , socketPath (folder.getChildFile ("socket").getFullPathName())
{
    if (JackServer::findProgram ("pipewire").isEmpty())
    {
        failureText = "pipewire is not installed (Debian packages pipewire, pipewire-jack)";
        return;
    }

    folder.createDirectory();
    folder.getChildFile ("pipewire.conf").replaceWithText (configuration (socketPath, sampleRate, quantum));
    launch();
}

void PipeWireServer::launch()
{
    // A socket file left by an earlier daemon would satisfy the wait below before the new one
    // listens.
    juce::File (socketPath).deleteFile();
    pipewire = std::make_unique<ChildProgram> (
        juce::StringArray { JackServer::findProgram ("pipewire"), "-c", folder.getChildFile ("pipewire.conf").getFullPathName() },
        juce::StringArray(), folder);

    // The appearance of the socket is the sign of success. waitForExit (0) gives -1 while the
    // daemon lives, so one that exits ends the loop early; otherwise 200 pauses of 50 ms allow
    // about ten seconds.
    for (int attempt = 0; attempt < 200 && pipewire->waitForExit (0) < 0; ++attempt)
    {
        if (juce::File (socketPath).exists())
            return;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    failureText = "pipewire did not start: " + pipewire->errors().trim();
}

bool PipeWireServer::restart()
{
    stop();
    // launch() sets this text on failure but does not clear it, so an old failure would make a
    // good restart return false.
    failureText.clear();
    launch();
    return failureText.isEmpty();
}

PipeWireServer::~PipeWireServer()
{
    stop();
    folder.deleteRecursively();
}

int PipeWireServer::stop()
{
    if (pipewire == nullptr)
        return -1;

    pipewire->interrupt();
    const auto status = pipewire->waitForExit (10000);
    // If the daemon outlasted the ten seconds, status is -1 and ChildProgram's destructor, run
    // here, interrupts it again and then kills it.
    pipewire.reset();
    return status;
}

bool PipeWireServer::forceQuantum (int frames) const
{
    // -r picks this daemon by its socket, so the user's own PipeWire is left alone. The result is
    // the tool's exit status; the graph's actual period is not read back.
    ChildProgram setting ({ JackServer::findProgram ("pw-metadata"), "-r", socketPath, "-n", "settings", "0",
                            "clock.force-quantum", juce::String (frames) },
                          {}, folder);
    return setting.waitForExit (10000) == 0;
}

bool PipeWireServer::isTheJackServer()
{
    // An unset variable reads as empty and so selects jackd.
    return juce::SystemStats::getEnvironmentVariable ("BM_TEST_JACK_SERVER", {}) == "pipewire";
}
