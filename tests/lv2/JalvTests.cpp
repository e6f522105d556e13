// Brindlemoor Talkback run as a JACK application by jalv, LV2's reference host, under a JACK
// server of the test's own (dummy backend, never the user's server), with the companion's
// devices installed: it activates, opens its devices, runs, and both jalv and the server end
// cleanly.

#include "ChildProgram.h"
#include "DeviceTestSupport.h"
#include "JackServer.h"
#include "Lv2Bundles.h"
#include "Lv2Tools.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace std::chrono_literals;

const Lv2Bundle& talkback = lv2Bundles[0];

bool processIsRunning (int processId)
{
    return juce::File ("/proc/" + juce::String (processId)).isDirectory();
}

class TalkbackInJalv : public RealClockDevicesTest
{
protected:
    void SetUp() override
    {
        if (BM_SANITIZED_BUNDLES)
            GTEST_SKIP() << "bundles built with a sanitizer do not load into jalv";

        jalv = Lv2Tools::find ("jalv");
        jackLsp = Lv2Tools::find ("jack_lsp");

        if (jalv.isEmpty() || JackServer::findProgram ("jackd").isEmpty() || jackLsp.isEmpty())
            GTEST_SKIP() << "jalv or JACK is not installed (Debian packages 'jalv' and 'jackd2'; "
                            "scripts/install-packages.sh installs them)";

        RealClockDevicesTest::SetUp();
        folder = juce::File::createTempFile ("jalv");
        ASSERT_TRUE (folder.createDirectory());

        server = std::make_unique<JackServer> (48000.0, 256);
        ASSERT_TRUE (server->failure().isEmpty()) << server->failure();

        // Clients find this server only, and never start one of their own.
        setenv ("JACK_DEFAULT_SERVER", server->name().toRawUTF8(), 1);
        setenv ("JACK_NO_START_SERVER", "1", 1);
        setenv ("LV2_PATH", Lv2Tools::searchPath().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (server != nullptr)
        {
            EXPECT_EQ (server->stop(), 0) << "the JACK server did not end cleanly";
            server.reset();
        }

        if (folder.exists())
        {
            folder.deleteRecursively();
            RealClockDevicesTest::TearDown();
        }
    }

    juce::String jalv, jackLsp;
    juce::File folder;
    std::unique_ptr<JackServer> server;
};

TEST_F (TalkbackInJalv, RunsUnderJackWithItsDevicesOpenAndExitsCleanly)
{
    const juce::String clientName ("bm-talkback");
    ChildProgram host ({ jalv, "-x", "-n", clientName, talkback.uri }, {}, folder, ChildProgram::Input::heldOpen);

    // Running for a few seconds, audio ports registered with the server.
    std::this_thread::sleep_for (3s);
    const auto ports = Lv2Tools::run ({ jackLsp });
    ASSERT_EQ (ports.status, 0) << ports.output;
    EXPECT_TRUE (ports.output.contains (clientName + ":")) << "jalv's ports:\n" << ports.output << host.output() << host.errors();

    // The plug-in was activated: its devices are open from jalv's process.
    for (const auto* device : { "From BM Talkback", "To BM Talkback" })
    {
        const auto clients = VirtualDevices::clientsOf (device);
        EXPECT_EQ (clients.size(), 1u) << device;

        for (const auto& client : clients)
        {
            EXPECT_TRUE (client.processName.startsWith ("jalv")) << client.processName;
            EXPECT_TRUE (client.running);
            EXPECT_GT (client.cycles, 0u) << device << " ran no cycle";
        }
    }

    // Ctrl-C, then the end of its command input, as in a terminal.
    host.interrupt();
    host.closeInput();
    EXPECT_EQ (host.waitForExit (15000), 0) << host.output() << host.errors();

    for (const auto* device : { "From BM Talkback", "To BM Talkback" })
        for (const auto& client : VirtualDevices::clientsOf (device))
            EXPECT_FALSE (client.processName.startsWith ("jalv") && processIsRunning (client.processId))
                << device << " still open in jalv";
}
} // namespace
