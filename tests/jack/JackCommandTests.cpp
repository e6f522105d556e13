// bmdev jack as users run it, against a test-owned JACK server.
#include "ChildProgram.h"
#include "DeviceTestSupport.h"
#include "JackProbe.h"
#include "TestJackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
class JackCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<TestJackServer> (48000.0, 256);
        if (server->failure().isNotEmpty())
            GTEST_SKIP() << server->failure();

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bmdev-jack-" + testNamespace());
        ASSERT_TRUE (folder.createDirectory().wasOk());

        for (auto& name : VirtualDevices::allNames())
            ASSERT_TRUE (VirtualDevices::install (name).wasOk());
    }

    void TearDown() override
    {
        for (auto& name : VirtualDevices::installedNames())
            VirtualDevices::uninstall (name);

        folder.deleteRecursively();
    }

    // Waits until the server has this many ports of the client.
    static bool waitForPorts (const JackProbe& probe, const juce::String& pattern, int count)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            if (probe.ports (pattern).size() == count)
                return true;

            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }

        return false;
    }

    std::unique_ptr<TestJackServer> server;
    juce::File folder;
};

TEST_F (JackCommandTest, ShowsEveryDeviceAsTwoPortsAndAsAClientOfTheDevice)
{
    auto bmdev = startBmdev ({ "jack", "--server", server->name(), "--name", "studio" }, folder);
    JackProbe probe (server->name(), 1000.0, 0.5f, 1.0);
    ASSERT_TRUE (probe.isRunning());

    ASSERT_TRUE (waitForPorts (probe, "^studio:", 8)) << probe.ports ("^studio:").joinIntoString (", ");
    EXPECT_EQ (probe.ports ("^studio:To BM Talkback [12]$").size(), 2);
    EXPECT_EQ (probe.ports ("^studio:From BM [12]$").size(), 2);

    for (auto& device : VirtualDevices::allNames())
    {
        const auto clients = VirtualDevices::clientsOf (device);
        EXPECT_TRUE (std::any_of (clients.begin(), clients.end(), [] (const ClientInfo& c) { return c.processName == "bmdev"; }))
            << device;
    }

    bmdev->interrupt();
    EXPECT_EQ (bmdev->waitForExit(), 0) << bmdev->errors();
    EXPECT_TRUE (bmdev->output().contains ("\"studio:To BM Talkback 1\"")) << bmdev->output();
    EXPECT_TRUE (bmdev->output().contains ("48000 Hz, 256 frames")) << bmdev->output();
}

TEST_F (JackCommandTest, ServerGoneEndsItWithAClearMessage)
{
    auto bmdev = startBmdev ({ "jack", "--server", server->name() }, folder);
    {
        JackProbe probe (server->name(), 1000.0, 0.5f, 1.0);
        ASSERT_TRUE (waitForPorts (probe, "^bmdev:", 8));
    }

    server->stop();

    EXPECT_EQ (bmdev->waitForExit (10000), 1);
    EXPECT_TRUE (bmdev->errors().contains ("the JACK server \"" + server->name() + "\" went away")) << bmdev->errors();
}

TEST_F (JackCommandTest, NoServerOfThatNameIsAClearFailure)
{
    const auto result = runBmdev ({ "jack", "--server", server->name() + "-absent" }, folder);

    EXPECT_EQ (result.exitStatus, 1);
    EXPECT_TRUE (result.errors.contains ("Cannot connect to the JACK server \"" + server->name() + "-absent\"")) << result.errors;
}
} // namespace
