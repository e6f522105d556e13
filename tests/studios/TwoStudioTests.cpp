// Two studios on one machine, as two collaborators run them: each has its own JACK server
// (dummy backend, 48 kHz, 256 frames), its own devices, `bmdev jack` and a DAW hosting
// Brindlemoor Talkback; jacktrip (server in A, client in B, over 127.0.0.1) joins the servers.
// A's talkback input reaches B's talkback output and B's reaches A's.
#include "BmdevJack.h"
#include "JackPatchbay.h"
#include "JackServer.h"
#include "JacktripPeer.h"
#include "SignalAnalysis.h"
#include "StudioSignal.h"
#include "ToneTape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <unistd.h>

namespace
{
const juce::String toTalkback = "To BM Talkback", fromTalkback = "From BM Talkback";
const double toneLevelDb = 20.0 * std::log10 (StudioSignal::signal.toneAmplitude);

juce::File bundleFolder()
{
    // <folder>/Brindlemoor Talkback.vst3/Contents/x86_64-linux/Brindlemoor Talkback.so
    return juce::File (BM_TALKBACK_VST3).getParentDirectory().getParentDirectory().getParentDirectory().getParentDirectory();
}

struct Studio
{
    Studio (const juce::String& letter, double toneHz)
        : name ("studio " + letter)
        , tone (toneHz)
        , deviceNamespace ("studio" + letter + "-" + juce::String (getpid()))
        , jack (std::make_unique<JackServer> (48000.0, 256, "bm-studio" + letter + "-" + juce::String (getpid())))
        , recording (juce::File::createTempFile ("studio" + letter + ".f32"))
    {}

    ~Studio()
    {
        host.reset();
        peer.reset();
        bridge.reset();
        jack.reset();
        bmdev ({ "uninstall" });
        recording.deleteFile();
    }

    juce::StringArray environment() const { return { "BM_VDEV_NAMESPACE=" + deviceNamespace }; }

    int bmdev (const juce::StringArray& arguments) const
    {
        juce::StringArray commandLine { BM_BMDEV };
        commandLine.addArray (arguments);
        ChildProgram program (commandLine, environment());
        return program.waitForExit (30000);
    }

    // Its devices, and bmdev jack on the talkback pair in its JACK server.
    void openDevicesInJack()
    {
        ASSERT_EQ (bmdev ({ "install" }), 0) << name;
        bridge = std::make_unique<BmdevJack> (juce::File (BM_BMDEV), jack->name(), juce::StringArray { toTalkback, fromTalkback },
                                              environment());
        ASSERT_EQ (bridge->waitForPorts(), "") << name;
    }

    // What the host sends goes out to the network; what comes in goes into the host.
    void patchThroughJacktrip()
    {
        const JackPatchbay patchbay (jack->name());

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto number = " " + juce::String (channel + 1);
            EXPECT_EQ (patchbay.connect ("bmdev:" + toTalkback + number, peer->portName ("send", channel)), "") << name;
            EXPECT_EQ (patchbay.connect (peer->portName ("receive", channel), "bmdev:" + fromTalkback + number), "") << name;
        }
    }

    void startHost (int64_t startNs)
    {
        host = std::make_unique<ChildProgram> (juce::StringArray { BM_STUDIO_HOST, bundleFolder().getFullPathName(),
                                                                   juce::String (tone), juce::String (startNs),
                                                                   recording.getFullPathName() },
                                               environment());
    }

    std::vector<float> heard() const
    {
        juce::MemoryBlock data;
        recording.loadFileAsData (data);
        const auto* samples = static_cast<const float*> (data.getData());
        return { samples, samples + data.getSize() / sizeof (float) };
    }

    const juce::String name;
    const double tone;
    const juce::String deviceNamespace;
    std::unique_ptr<JackServer> jack;
    std::unique_ptr<BmdevJack> bridge;
    std::unique_ptr<ChildProgram> host;
    std::unique_ptr<JacktripPeer> peer;
    const juce::File recording;
};

// One direction's clicks as they arrived at the far studio's output.
SignalAnalysis::Latency clickLatency (const std::vector<float>& heard)
{
    const auto& signal = StudioSignal::signal;
    return SignalAnalysis::clickLatency (heard.data(), signal.clickPositions(), signal.clickSpacing, signal.clickAmplitude);
}

// The median of the peaks of 10 ms windows: the tone's level, which neither a hole nor the
// overshoot of a jump the environment made moves, as they touch a few windows only.
double typicalLevelDb (const float* samples, int count)
{
    constexpr int window = 441;
    std::vector<double> peaks;

    for (int start = 0; start + window <= count; start += window)
        peaks.push_back (SignalAnalysis::peakDb (samples + start, window));

    std::nth_element (peaks.begin(), peaks.begin() + (std::ptrdiff_t) peaks.size() / 2, peaks.end());
    return peaks[peaks.size() / 2];
}

double toMs (int samples)
{
    return 1000.0 * samples / StudioSignal::signal.sampleRate;
}
} // namespace

TEST (TwoStudios, EachHearsTheOtherThroughJacktripAtItsLevelWithoutHoleOrJump)
{
    for (const auto* program : { "jackd", "jacktrip" })
        if (JackServer::findProgram (program).isEmpty())
            GTEST_SKIP() << program << " is not installed (Debian packages jackd2, jacktrip)";

    Studio a ("A", 1000.0), b ("B", 500.0);
    for (auto* studio : { &a, &b })
    {
        ASSERT_EQ (studio->jack->failure(), "") << studio->name;
        studio->openDevicesInJack();
        if (HasFatalFailure())
            return;
    }

    const auto port = JacktripPeer::firstFreePortFor (getpid());
    a.peer = JacktripPeer::server (*a.jack, "JackTrip", port);
    b.peer = JacktripPeer::client (*b.jack, "JackTripB", port + 1, port);
    for (auto* studio : { &a, &b })
        ASSERT_EQ (studio->peer->waitForPeer (20000), "") << studio->name;

    a.patchThroughJacktrip();
    b.patchThroughJacktrip();

    // Both DAWs start on the same sample, a few seconds from now: time to load the bundle.
    const auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds> (
                             (std::chrono::steady_clock::now() + std::chrono::seconds (6)).time_since_epoch())
                             .count();
    a.startHost (startNs);
    b.startHost (startNs);

    const auto runMs = 6000 + (int) (1000.0 * StudioSignal::signal.totalSamples() / StudioSignal::signal.sampleRate) + 30000;
    for (auto* studio : { &a, &b })
        ASSERT_EQ (studio->host->waitForExit (runMs), 0) << studio->name << ": " << studio->host->log();

    // What the environment lost by itself: both JACK servers' xruns and stalls, and the packets
    // jacktrip's receive queues lacked or dropped. Every such event may cost one hole or jump;
    // anything beyond them is the suite's.
    int environmentEvents = 0;
    for (auto* studio : { &a, &b })
    {
        const auto health = studio->peer->health();
        const auto timing = studio->bridge->timing();
        environmentEvents += timing.xruns + timing.stalls + health.underruns + health.overflows;
        std::cout << studio->name << ": JACK " << timing.xruns << " xruns, " << timing.stalls << " stalls; jacktrip "
                  << health.underruns << " underruns, " << health.overflows << " overflows, " << health.longWaits
                  << " long waits for the network; host: " << studio->host->log().trim() << std::endl;

        auto& bridge = studio->bridge->program();
        EXPECT_TRUE (bridge.running()) << studio->name << ": " << bridge.log().getLastCharacters (600);
        EXPECT_EQ (bridge.stop(), 0) << studio->name << ": " << bridge.log().getLastCharacters (600);
    }

    // Each studio's output: the other's tone, then the other's clicks.
    for (auto [listener, talker] : { std::pair { &b, &a }, std::pair { &a, &b } })
    {
        const auto where = talker->name + " heard in " + listener->name;
        const auto heard = listener->heard();
        ASSERT_EQ ((int) heard.size(), StudioSignal::signal.totalSamples()) << where;

        const std::vector<float> tone (heard.begin(), heard.begin() + StudioSignal::signal.toneSamples);
        const auto check = checkTone (tone, StudioSignal::signal.sampleRate, talker->tone);
        EXPECT_TRUE (check.heard) << where;
        EXPECT_LT (check.firstSoundSeconds, StudioSignal::primingSamples / StudioSignal::signal.sampleRate) << where;
        const auto levelDb = typicalLevelDb (heard.data() + StudioSignal::primingSamples, StudioSignal::judgedSamples);
        EXPECT_NEAR (levelDb, toneLevelDb, 1.0) << where;
        EXPECT_LE (check.glitches, environmentEvents)
            << where << ": " << check.glitches << " holes or jumps, " << environmentEvents << " explained:\n"
            << check.glitchTimes;
        std::cout << where << ": " << levelDb << " dBFS, first sound after " << check.firstSoundSeconds << " s, "
                  << check.glitches << " holes or jumps" << std::endl;
    }

    // A click that falls into a hole the environment made is lost with it; the others time the way.
    const auto there = clickLatency (b.heard()), back = clickLatency (a.heard());
    ASSERT_TRUE (there.clicksFound > 0 && back.clicksFound > 0)
        << there.clicksFound << " clicks A to B, " << back.clicksFound << " B to A";
    EXPECT_TRUE ((there.found && back.found) || environmentEvents > 0)
        << there.clicksFound << " clicks A to B, " << back.clicksFound << " B to A";
    const auto roundTripMs = toMs (there.shortestSamples + back.shortestSamples);
    std::cout << "latency A to B " << toMs (there.shortestSamples) << " ms, B to A " << toMs (back.shortestSamples)
              << " ms, round trip " << roundTripMs << " ms (" << there.clicksFound + back.clicksFound << " of "
              << 2 * StudioSignal::signal.clickCount << " clicks)" << std::endl;
    ::testing::Test::RecordProperty ("round_trip_ms", juce::String (roundTripMs, 1).toStdString());

    // Each direction crosses two devices and the network: longer than the network alone.
    EXPECT_GT (toMs (there.shortestSamples), 12.0);
    EXPECT_GT (toMs (back.shortestSamples), 12.0);
}
