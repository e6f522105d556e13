// bmdev jack as users run it, against a test-owned JACK server.
#include "BmdevTest.h"
#include "DeviceTestSupport.h"
#include "JackProbe.h"
#include "JackServer.h"
#include "StaleAudio.h"
#include "TestJackServer.h"

#include "DeviceNaming.h"
#include "DeviceSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
// Runs the bmdev jack command in the background against a JACK server that each test owns, and
// checks its ports, its device clients, its messages, its exit status and the audio it leaves
// behind. The fixture brings the server up first; a test then starts the command with that
// server's name and polls until it has got far enough. A JackProbe serves as a second JACK client
// to list ports or play a tone. Ports appear before the devices are open, so a test that needs a
// device also waits for the command to become its client.
class JackCommandTest : public BmdevTest
{
protected:
    void SetUp() override
    {
        server = std::make_unique<TestJackServer> (48000.0, 256);
        if (server->failure().isNotEmpty())
            GTEST_SKIP() << server->failure();

        // Reached only with a running server, since GTEST_SKIP returns from SetUp.
        BmdevTest::SetUp();
    }

    // Waits up to ten seconds (a sanitizer build opens the devices slowly) for the condition.
    static bool waitFor (const std::function<bool()>& condition)
    {
        // 200 attempts 50 ms apart make the ten seconds; time spent inside the condition comes on
        // top.
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            if (condition())
                return true;

            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }

        return false;
    }

    // Waits until the server has this many ports of the client.
    static bool waitForPorts (const JackProbe& probe, const juce::String& pattern, int count)
    {
        // The count must match exactly, so surplus ports keep it waiting until it fails.
        return waitFor ([&] { return probe.ports (pattern).size() == count; });
    }

    // Outlives the commands and probes that tests hold as locals, as those are destroyed when the
    // test body ends.
    std::unique_ptr<TestJackServer> server;
};

TEST_F (JackCommandTest, ShowsEveryDeviceAsTwoPortsAndAsAClientOfTheDevice)
{
    auto jack = startInBackground ({ "jack", "--server", server->name(), "--name", "studio" });
    JackProbe probe (server->name(), 1000.0, 0.5f, 1.0);
    ASSERT_TRUE (probe.isRunning());

    // Eight ports are four devices with two channels each.
    ASSERT_TRUE (waitForPorts (probe, "^studio:", 8)) << probe.ports ("^studio:").joinIntoString (", ");
    // The anchors and [12] admit only the channel number after the device name, so the "From BM"
    // pattern below does not also count "From BM Talkback 1".
    EXPECT_EQ (probe.ports ("^studio:To BM Talkback [12]$").size(), 2);
    EXPECT_EQ (probe.ports ("^studio:From BM [12]$").size(), 2);

    // The ports come first; the devices open one by one after the client is active.
    for (auto& device : VirtualDevices::allNames())
    {
        EXPECT_TRUE (waitFor ([&] {
            const auto clients = VirtualDevices::clientsOf (device);
            return std::any_of (clients.begin(), clients.end(), [] (const ClientInfo& c) { return c.processName == "bmdev"; });
        })) << device;
    }

    // The rate and the period are those the fixture gave its server.
    EXPECT_TRUE (waitFor ([&] { return jack->output().contains ("48000 Hz, 256 frames"); })) << jack->output();
    jack->interrupt();
    EXPECT_EQ (jack->waitForExit(), 0) << jack->errors();
    EXPECT_TRUE (jack->output().contains ("\"studio:To BM Talkback 1\"")) << jack->output();
}

TEST_F (JackCommandTest, ServerGoneIsSaidAndWaitedFor)
{
    auto jack = startInBackground ({ "jack", "--server", server->name() });
    {
        // The probe's scope closes before the server is stopped, so the test has no client of its
        // own on it by then.
        JackProbe probe (server->name(), 1000.0, 0.5f, 1.0);
        ASSERT_TRUE (waitForPorts (probe, "^bmdev:", 8));
    }

    server->stop();

    EXPECT_TRUE (waitFor ([&] { return jack->errors().contains ("the JACK server \"" + server->name() + "\" went away"); }))
        << jack->errors();
    EXPECT_TRUE (jack->errors().contains ("Waiting for it to come back")) << jack->errors();
    // -1 stands for a command that is still running when the wait runs out.
    EXPECT_EQ (jack->waitForExit (500), -1) << "it waits for the server";

    jack->interrupt();
    EXPECT_EQ (jack->waitForExit (10000), 0) << jack->errors();
}

// A server that comes back under its name gets the bridge back, with the links its ports had:
// here the talkback loop, from what the host sends back into the host.
TEST_F (JackCommandTest, ComesBackWithItsLinksWhenItsServerRestarts)
{
    auto jack = startInBackground ({ "jack", "--server", server->name() });
    {
        JackProbe probe (server->name(), 1000.0, 0.5f, 1.0);
        ASSERT_TRUE (waitForPorts (probe, "^bmdev:", 8));
    }

    // The host's talkback sends a tone throughout.
    double phase = 0.0;
    // The phase is captured by reference and carries on from one callback to the next, so the tone
    // has no jump at block borders. At 1000 Hz and 48000 Hz a cycle takes 48 samples.
    TestClient tone ([&phase] (const float* const*, int, float* const* outputs, int numOutputs, int frames) {
        for (int i = 0; i < frames && numOutputs > 0; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / 48000.0)
            outputs[0][i] = 0.5f * (float) std::sin (phase);
    });
    auto host = openDevice (DeviceNaming::toBmTalkback, {}, 256, 0b01);
    ASSERT_NE (host, nullptr);
    host->start (&tone);

    // The port can exist before the device is open; one client here means the bridge has taken it
    // up.
    ASSERT_TRUE (waitFor ([] { return VirtualDevices::clientsOf (DeviceNaming::fromBmTalkback).size() == 1; }));
    // The link is made from outside by JACK's own tool, and only once. After the restart the test
    // connects nothing, so sound in the loop then shows that the command restored the link itself.
    ChildProgram connect (
        { JackServer::findProgram ("jack_connect"), "-s", server->name(), "bmdev:To BM Talkback 1", "bmdev:From BM Talkback 1" },
        {}, folder);
    ASSERT_EQ (connect.waitForExit(), 0) << connect.errors();
    // The tone peaks at 0.5; a threshold of 0.4 tells it from silence and leaves room for a
    // somewhat lower peak.
    ASSERT_TRUE (waitFor ([] {
        return StaleAudio::peakHeard (DeviceNaming::fromBmTalkback, std::chrono::milliseconds (100)) > 0.4f;
    })) << "the loop carries before the restart";

    server->stop();
    // The loss has to be noticed before the restart, or the later "is back" message would not be
    // about a server seen to go.
    ASSERT_TRUE (waitFor ([&] { return jack->errors().contains ("went away"); })) << jack->errors();

    ASSERT_TRUE (server->restart()) << server->failure();

    EXPECT_TRUE (waitFor ([&] { return jack->output().contains ("is back"); })) << jack->output() << jack->errors();
    EXPECT_TRUE (waitFor ([] {
        return StaleAudio::peakHeard (DeviceNaming::fromBmTalkback, std::chrono::milliseconds (100)) > 0.4f;
    })) << "the loop carries again";

    host->stop();
    jack->interrupt();
    EXPECT_EQ (jack->waitForExit (10000), 0) << jack->errors();
}

// However it stops, bmdev jack leaves silence in the devices it wrote, and not its last audio
// for the host to hear again and again.
enum class WayOfStopping
{
    ctrlC,
    politeKill,
    serverGone
};

// Serves both the test names and the printed parameter. The serverGone case breaks out to the
// final return, so every path returns a name.
std::string wayName (WayOfStopping way)
{
    switch (way)
    {
        case WayOfStopping::ctrlC:
            return "CtrlC";
        case WayOfStopping::politeKill:
            return "PoliteKill";
        case WayOfStopping::serverGone:
            break;
    }
    return "ServerGone";
}

void PrintTo (WayOfStopping way, std::ostream* stream)
{
    *stream << wayName (way);
}

class JackCommandStopping : public JackCommandTest, public ::testing::WithParamInterface<WayOfStopping>
{};

TEST_P (JackCommandStopping, LeavesSilenceInTheDevicesItWrote)
{
    auto jack = startInBackground ({ "jack", "--server", server->name() });
    JackProbe probe (server->name(), 1000.0, 0.5f, 1.0);
    ASSERT_TRUE (waitForPorts (probe, "^bmdev:", 8));

    // The devices that the command writes and a host reads, which could therefore go on sounding
    // after it stops.
    const juce::StringArray written { DeviceNaming::fromBmTalkback, DeviceNaming::fromBm };
    for (auto& device : written)
    {
        // Waits for the bridge to open the device before playing into its port, since the ports
        // come first.
        ASSERT_TRUE (waitFor ([&] { return VirtualDevices::clientsOf (device).size() == 1; })) << device;
        ASSERT_TRUE (probe.playInto ("bmdev:" + device + " 1")) << device;
    }

    // The tone reaches both devices' readers while the bridge runs.
    for (auto& device : written)
        EXPECT_TRUE (waitFor ([&] { return StaleAudio::peakHeard (device, std::chrono::milliseconds (100)) > 0.4f; })) << device;

    const auto way = GetParam();
    if (way == WayOfStopping::ctrlC)
        jack->interrupt();
    else if (way == WayOfStopping::politeKill)
        jack->terminate();
    else
    {
        // It waits for the server to come back, its devices silent meanwhile.
        server->stop();
        ASSERT_TRUE (waitFor ([&] { return jack->errors().contains ("went away"); })) << jack->errors();
        // The message may come before the devices are cleared, so the clearing time passes before
        // anyone listens.
        std::this_thread::sleep_for (std::chrono::milliseconds (DeviceSession::clearingMs));
    }

    // In this case the command is still alive and waiting, so silence is checked now as well, and
    // only then is it told to end. The other two ways have already signalled it.
    if (way == WayOfStopping::serverGone)
    {
        for (auto& device : written)
            EXPECT_EQ (StaleAudio::peakHeard (device, std::chrono::milliseconds (500)), 0.0f) << device << ", while waiting";
        jack->interrupt();
    }

    EXPECT_EQ (jack->waitForExit (10000), 0) << jack->errors();

    // Checked after the exit, when nobody writes the devices any more: silence must have been left
    // in them beforehand. The comparison is with exactly 0, so even a faint remainder fails.
    for (auto& device : written)
        EXPECT_EQ (StaleAudio::peakHeard (device, std::chrono::milliseconds (500)), 0.0f) << device;
}

INSTANTIATE_TEST_SUITE_P (Ways, JackCommandStopping,
                          ::testing::Values (WayOfStopping::ctrlC, WayOfStopping::politeKill, WayOfStopping::serverGone),
                          [] (const ::testing::TestParamInfo<WayOfStopping>& row) { return wayName (row.param); });

TEST_F (JackCommandTest, NoServerOfThatNameIsAClearFailure)
{
    // The name is built from the running server's, so it differs from it for certain. A server
    // absent from the start ends the command with status 1, whereas one lost later is waited for.
    const auto result = bmdev ({ "jack", "--server", server->name() + "-absent" });

    EXPECT_EQ (result.exitStatus, 1);
    EXPECT_TRUE (result.errors.contains ("Cannot connect to the JACK server \"" + server->name() + "-absent\"")) << result.errors;
}
} // namespace
