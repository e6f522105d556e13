// The devices as JACK ports, in this process: a test-owned JACK server with the dummy backend,
// the bridge, a JACK client of the test's on the bridge's ports, and a host's end of the devices.
#include "AllocationCounter.h"
#include "DeviceTestSupport.h"
#include "JackBridge.h"
#include "JackProbe.h"
#include "JackStallWatch.h"
#include "ReportedFailures.h"
#include "StreamCushion.h"
#include "TestJackServer.h"
#include "ToneTape.h"

#include "DeviceNaming.h"
#include "DriftCorrection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace
{
constexpr double deviceRate = 48000.0;
constexpr double hostTone = 1000.0;   // what the host sends to the companion
constexpr double jackTone = 500.0;    // what JACK plays into the host
constexpr float toneAmplitude = 0.5f; // -6 dBFS
const double toneLevelDb = 20.0 * std::log10 (toneAmplitude);
constexpr double lookSeconds = 0.1; // as bmdev jack looks after its devices

// A glitch may reach a recording as late after its cause as the longest cushion holds audio.
constexpr double pathSeconds = StreamCushion::largestCushion / deviceRate;

// The host's end of the talkback devices: plays a tone into "To BM Talkback" and records
// "From BM Talkback", as a plug-in does.
class HostEnd : private juce::AudioIODeviceCallback
{
public:
    explicit HostEnd (double secondsToRecord) : tape (deviceRate, hostTone, toneAmplitude, secondsToRecord) {}
    ~HostEnd() override { stop(); }

    void start()
    {
        toDevice = openDevice (DeviceNaming::toBmTalkback, {}, 256);
        fromDevice = openDevice ({}, DeviceNaming::fromBmTalkback, 256);
        ASSERT_TRUE (toDevice != nullptr && fromDevice != nullptr);
        toDevice->start (this);
        fromDevice->start (this);
    }

    void stop()
    {
        for (auto* device : { toDevice.get(), fromDevice.get() })
            if (device != nullptr)
                device->stop();
    }

    ToneTape tape;

private:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numFrames, const juce::AudioIODeviceCallbackContext&) override
    {
        if (numOutputs > 0 && outputs[0] != nullptr)
        {
            tape.play (outputs[0], numFrames);
            for (int channel = 1; channel < numOutputs; ++channel)
                juce::FloatVectorOperations::copy (outputs[channel], outputs[0], numFrames);
        }

        if (numInputs > 0 && inputs[0] != nullptr)
            tape.record (inputs[0], numFrames);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::unique_ptr<juce::AudioIODevice> toDevice, fromDevice;
};

class JackBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<TestJackServer> (deviceRate, 256);
        if (server->failure().isNotEmpty())
            GTEST_SKIP() << server->failure();
    }

    void TearDown() override
    {
        bridge.reset();
        for (auto& name : VirtualDevices::installedNames())
            VirtualDevices::uninstall (name);
    }

    // The talkback devices on the real clock, running clockPpm fast (negative: slow).
    static void installDevices (int clockPpm)
    {
        VirtualDevices::setManualClock (false);
        for (auto* name : { DeviceNaming::toBmTalkback, DeviceNaming::fromBmTalkback })
            ASSERT_TRUE (VirtualDevices::install (name, VirtualDeviceFormat::adaptiveLatency, clockPpm).wasOk());
    }

    void startBridge()
    {
        JackBridge::Options options;
        options.serverName = server->name();
        options.deviceNames = { DeviceNaming::toBmTalkback, DeviceNaming::fromBmTalkback };

        juce::String error;
        bridge = JackBridge::connect (options, error);
        ASSERT_NE (bridge, nullptr) << error;
        ASSERT_TRUE (bridge->activate (error)) << error;
        watchFailures();
    }

    // What excuses a glitch: the server's xruns and stalls, and its calls a period late or more
    // (PipeWire's, made up for, are neither), whose reports come as late as the bridge's
    // cushions allow for when they judge a shortfall (a stall's also after the frames it passed
    // over and the periods it stayed owed); a stream that ran short on a machine busier
    // than its cushion allowed for (judged that long after, its cushion grown to what it met);
    // a device's I/O thread started later than its loopback latency allowed, on either side;
    // the period changing (PipeWire orders its graph anew); and, at each look, a drift loop held
    // at its bound: the server's clock then runs further off the devices' than any loop may
    // follow (the dummy backend loses the time of each late period), and the ring runs out.
    void watchFailures()
    {
        failures = std::make_unique<ReportedFailures>();
        failures->watch (
            "xruns", [this] { return (int) bridge->xruns(); }, [] { return StreamCushion::judgingSeconds; });
        failures->watch (
            "stalls", [this] { return (int) bridge->stalls(); },
            [this, passedOverSeen = bridge->framesPassedOver()]() mutable {
                const auto passedOver = bridge->framesPassedOver();
                const auto frames =
                    (double) (passedOver - passedOverSeen) + (JackStallWatch::settlingPeriods + 1) * bridge->period();
                passedOverSeen = passedOver;
                return std::max (StreamCushion::judgingSeconds, frames / bridge->sampleRate());
            });
        failures->watch (
            "cushion growths", [this] { return cushionGrowths(); },
            [] { return StreamCushion::judgingSeconds + 2 * lookSeconds; });
        failures->watch (
            "late calls of the server's", [this] { return (int) bridge->lateWakes(); },
            [] { return StreamCushion::judgingSeconds; });
        failures->watch (
            "late device cycles", [] { return lateDeviceCycles(); }, [] { return 0.0; });
        failures->watch (
            "period changes",
            [this, changes = 0, lastPeriod = bridge->period()]() mutable {
                changes += bridge->period() != lastPeriod ? 1 : 0;
                lastPeriod = bridge->period();
                return changes;
            },
            [] { return lookSeconds; });
    }

    static int lateDeviceCycles()
    {
        auto late = 0;
        for (auto* device : { DeviceNaming::toBmTalkback, DeviceNaming::fromBmTalkback })
            for (auto& client : VirtualDevices::clientsOf (device))
                late += (int) (client.lateCycles + client.skips);

        return late;
    }

    bool correctionAtItsBound() const
    {
        return std::any_of (bridge->links().begin(), bridge->links().end(), [] (auto& link) {
            return std::abs (link->correctionPpm()) >= DriftCorrection::largestCorrection * 1.0e6 * 0.99;
        });
    }

    int cushionGrowths() const
    {
        auto growths = 0;
        for (auto& each : bridge->links())
            growths += each->cushionGrowths();

        return growths;
    }

    const JackDeviceLink& link (const char* deviceName) const
    {
        for (auto& candidate : bridge->links())
            if (candidate->deviceName() == deviceName)
                return *candidate;

        throw std::logic_error ("no link");
    }

    juce::String port (const char* deviceName, int channel = 0) const { return bridge->portName (link (deviceName), channel); }

    // As bmdev jack does: the devices looked after every 100 ms; and what went wrong noted.
    void runFor (double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            bridge->keepDevicesOpen();
            failures->look();
            std::this_thread::sleep_for (std::chrono::duration<double> (lookSeconds));
        }
    }

    // A stream that ran short near the end is judged (its own, or the server's) a moment later.
    void letTheCushionsJudge() { runFor (StreamCushion::judgingSeconds + 0.2); }

    // The tone at its level, and no hole or jump but those that follow an event the environment
    // reported. firstSample: where the part checked begins in the tape's recording.
    void expectSteadyTone (const ToneCheck& check, const char* where, const ToneTape& tape, size_t firstSample = 0) const
    {
        EXPECT_TRUE (check.heard) << where;
        EXPECT_NEAR (check.levelDb, toneLevelDb, 0.5) << where;
        EXPECT_EQ (failures->judge (tape.onClock (check.timed, firstSample), pathSeconds), "") << where;
    }

    std::unique_ptr<TestJackServer> server;
    std::unique_ptr<JackBridge> bridge;
    std::unique_ptr<ReportedFailures> failures;
};

// Both directions at once, for as long as a row says, the devices' clock off JACK's by its offset.
struct DriftCase
{
    int clockPpm;
    double seconds;
};

void PrintTo (const DriftCase& row, std::ostream* stream)
{
    *stream << row.clockPpm << " ppm, " << row.seconds << " s";
}
} // namespace

class JackBridgeCarries : public JackBridgeTest, public ::testing::WithParamInterface<DriftCase>
{};

TEST_P (JackBridgeCarries, ToneBothWaysAtItsLevelWithoutHoleOrJump)
{
    const auto [clockPpm, seconds] = GetParam();
    installDevices (clockPpm);
    startBridge();

    JackProbe probe (server->name(), jackTone, toneAmplitude, seconds + 2.0);
    ASSERT_TRUE (probe.isRunning());
    ASSERT_TRUE (probe.recordFrom (port (DeviceNaming::toBmTalkback)));
    ASSERT_TRUE (probe.playInto (port (DeviceNaming::fromBmTalkback)));

    HostEnd host (seconds + 2.0);
    host.start();
    runFor (seconds);
    host.stop();

    const auto atJack = checkTone (probe.tape().recording(), probe.sampleRate(), hostTone);
    const auto atHost = checkTone (host.tape.recording(), deviceRate, jackTone);
    letTheCushionsJudge();
    expectSteadyTone (atJack, "\"To BM Talkback\" at its JACK port", probe.tape());
    expectSteadyTone (atHost, "JACK at \"From BM Talkback\"", host.tape);

    // Priming and the loopback latency, not seconds of silence.
    EXPECT_LT (atJack.firstSoundSeconds, 0.5);
    EXPECT_LT (atHost.firstSoundSeconds, 0.5);

    // On a server that kept time, the loops hold their rings without running into their bounds.
    // JACK's dummy backend loses time under load, as much as a few percent (xruns, stalls): the
    // corrections then follow that too, and are only reported.
    for (auto& each : bridge->links())
    {
        if (bridge->xruns() + bridge->stalls() == 0)
        {
            EXPECT_LT (std::abs (each->correctionPpm()), DriftCorrection::largestCorrection * 1.0e6 * 0.9) << each->deviceName();
        }
        std::cout << each->deviceName() << ": correction " << each->correctionPpm() << " ppm, cushion " << each->cushionMs()
                  << " ms (largest " << each->largestCushionMs() << " ms, grew " << each->cushionGrowths() << " times)\n";
    }
    std::cout << "JACK: " << bridge->xruns() << " xruns, " << bridge->stalls() << " stalls" << std::endl;
    for (auto* device : { DeviceNaming::toBmTalkback, DeviceNaming::fromBmTalkback })
        for (auto& client : VirtualDevices::clientsOf (device))
            std::cout << device << (client.reads ? ", a reader" : ", a writer") << ": " << (int) client.lateCycles
                      << " late cycles, " << (int) client.skips << " skips" << std::endl;
}

INSTANTIATE_TEST_SUITE_P (Clocks, JackBridgeCarries,
                          ::testing::Values (DriftCase { 0, 10.0 }, DriftCase { 500, 30.0 }, DriftCase { -500, 30.0 }),
                          [] (const ::testing::TestParamInfo<DriftCase>& row) {
                              const auto ppm = row.param.clockPpm;
                              return ppm == 0 ? std::string ("SameClock")
                                              : (ppm > 0 ? "Fast" : "Slow") + std::to_string (std::abs (ppm)) + "ppm";
                          });

TEST_F (JackBridgeTest, ARemovedDeviceLeavesItsPortsSilentAndIsTakenUpAgainWhenReinstalled)
{
    installDevices (0);
    startBridge();

    JackProbe probe (server->name(), jackTone, toneAmplitude, 12.0);
    ASSERT_TRUE (probe.isRunning());
    ASSERT_TRUE (probe.recordFrom (port (DeviceNaming::toBmTalkback)));

    auto host = std::make_unique<HostEnd> (1.0);
    host->start();
    runFor (3.0);
    EXPECT_EQ (link (DeviceNaming::toBmTalkback).state(), JackDeviceLink::State::running);

    host.reset();
    ASSERT_TRUE (VirtualDevices::uninstall (DeviceNaming::toBmTalkback).wasOk());
    runFor (0.5);
    EXPECT_EQ (link (DeviceNaming::toBmTalkback).state(), JackDeviceLink::State::removed);
    std::this_thread::sleep_for (std::chrono::milliseconds (50)); // a period under way ends
    const auto removedAt = probe.tape().recording().size();
    runFor (2.0);

    const auto whileRemoved = probe.tape().recording();
    EXPECT_TRUE (
        std::all_of (whileRemoved.begin() + (std::ptrdiff_t) removedAt, whileRemoved.end(), [] (float s) { return s == 0.0f; }));

    ASSERT_TRUE (VirtualDevices::install (DeviceNaming::toBmTalkback).wasOk());
    host = std::make_unique<HostEnd> (1.0);
    host->start();
    runFor (4.0);
    EXPECT_EQ (link (DeviceNaming::toBmTalkback).state(), JackDeviceLink::State::running);
    const auto afterReinstall = probe.tape().recording();
    letTheCushionsJudge();
    const std::vector<float> tail (afterReinstall.begin() + (std::ptrdiff_t) whileRemoved.size(), afterReinstall.end());
    expectSteadyTone (checkTone (tail, probe.sampleRate(), hostTone), "after the device came back", probe.tape(),
                      whileRemoved.size());
}

// PipeWire changes the graph's period whenever a client asks for another: the bridge follows,
// its cushions covering each new period, and the tone goes on with a hole at each change at most.
TEST_F (JackBridgeTest, FollowsThePeriodChangingWhileItRuns)
{
    if (server->pipewire() == nullptr)
        GTEST_SKIP() << "PipeWire's quantum; this run is on jackd";

    installDevices (0);
    startBridge();

    JackProbe probe (server->name(), jackTone, toneAmplitude, 14.0);
    ASSERT_TRUE (probe.isRunning());
    ASSERT_TRUE (probe.recordFrom (port (DeviceNaming::toBmTalkback)));
    ASSERT_TRUE (probe.playInto (port (DeviceNaming::fromBmTalkback)));

    HostEnd host (14.0);
    host.start();
    runFor (4.0);
    const auto smallestCushionMs = link (DeviceNaming::toBmTalkback).cushionMs();

    for (const auto period : { 1024, 128 })
    {
        ASSERT_TRUE (server->pipewire()->forceQuantum (period));
        runFor (4.0);
        EXPECT_EQ (bridge->period(), period);
    }
    host.stop();
    const auto atJack = checkTone (probe.tape().recording(), probe.sampleRate(), hostTone);
    const auto atHost = checkTone (host.tape.recording(), deviceRate, jackTone);
    letTheCushionsJudge();

    // Holes right after each change (PipeWire orders the graph anew) at most.
    expectSteadyTone (atJack, "\"To BM Talkback\" at its JACK port", probe.tape());
    expectSteadyTone (atHost, "JACK at \"From BM Talkback\"", host.tape);

    // The 1024-frame period needed a longer cushion, which stays until it shrinks slowly.
    EXPECT_GT (link (DeviceNaming::toBmTalkback).largestCushionMs(), smallestCushionMs);
    EXPECT_GE (link (DeviceNaming::toBmTalkback).largestCushionMs(), 1000.0 * 1024 / deviceRate);
}

TEST_F (JackBridgeTest, NeitherJackNorTheDevicesThreadsAllocateWhileCarrying)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime owns the allocator";

    installDevices (300);
    startBridge();

    JackProbe probe (server->name(), jackTone, toneAmplitude, 8.0);
    ASSERT_TRUE (probe.isRunning());
    ASSERT_TRUE (probe.recordFrom (port (DeviceNaming::toBmTalkback)));
    ASSERT_TRUE (probe.playInto (port (DeviceNaming::fromBmTalkback)));

    HostEnd host (8.0);
    host.start();
    std::this_thread::sleep_for (std::chrono::seconds (1)); // priming

    // Every thread of the process: JACK's process threads of the bridge and the probe, the
    // devices' I/O threads, libjack's; this one only sleeps.
    int64_t heapCalls = 0;
    {
        AllocationGuard guard (AllocationGuard::allThreads);
        std::this_thread::sleep_for (std::chrono::seconds (3));
        heapCalls = guard.count();
    }
    host.stop();
    const auto counted = checkTone (probe.tape().recording(), probe.sampleRate(), hostTone);
    letTheCushionsJudge();

    EXPECT_EQ (heapCalls, 0);
    expectSteadyTone (counted, "while counted", probe.tape());
}
