/*
 * Runs one simulated collaborator as a set of child programs around a private JACK server, and
 * reads back what that collaborator heard. The calls build on each other: openDevicesInJack makes
 * the bridge, the test then assigns the peer, and only after that can patching, watching and
 * finish use both. playTogether launches the hosts against one shared start time and polls the
 * failure reports until they exit. Each host leaves its audio in the recording file, which heard
 * loads for the level, hole and latency checks.
 */
#include "Studio.h"

#include "JackPatchbay.h"
#include "StreamCushion.h"
#include "StudioSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace
{
// The bridge is created with these names and the patching builds its port names from them, so both
// must use the same strings.
const juce::String toTalkback = "To BM Talkback", fromTalkback = "From BM Talkback";

juce::File bundleFolder()
{
    // <folder>/Brindlemoor Talkback.vst3/Contents/x86_64-linux/Brindlemoor Talkback.so
    return juce::File (BM_TALKBACK_VST3).getParentDirectory().getParentDirectory().getParentDirectory().getParentDirectory();
}
} // namespace

// The process id in the namespace and server name keeps test runs going on at the same time apart.
// A server that fails to start shows in jack->failure(), which the tests check first.
Studio::Studio (const juce::String& letter, double toneHz)
    : name ("studio " + letter)
    , tone (toneHz)
    , deviceNamespace ("studio" + letter + "-" + juce::String (getpid()))
    , jack (std::make_unique<JackServer> (48000.0, 256, "bm-studio" + letter + "-" + juce::String (getpid())))
    , recording (juce::File::createTempFile ("studio" + letter + ".f32"))
{}

Studio::~Studio()
{
    // Users go before what they use: the host, then the two JACK clients, then their server. The
    // devices are uninstalled once the host and bridge are gone.
    host.reset();
    peer.reset();
    bridge.reset();
    jack.reset();
    bmdev ({ "uninstall" });
    recording.deleteFile();
}

juce::StringArray Studio::environment() const
{
    // bmdev, the bridge and the host all get this same variable, which is how they agree on one
    // studio's devices.
    return { "BM_VDEV_NAMESPACE=" + deviceNamespace };
}

int Studio::bmdev (const juce::StringArray& arguments) const
{
    juce::StringArray commandLine { BM_BMDEV };
    commandLine.addArray (arguments);
    ChildProgram program (commandLine, environment());
    return program.waitForExit (30000);
}

void Studio::openDevicesInJack()
{
    // A failed ASSERT leaves only this function, so callers check HasFatalFailure() before going
    // on.
    ASSERT_EQ (bmdev ({ "install" }), 0) << name;
    bridge = std::make_unique<BmdevJack> (juce::File (BM_BMDEV), jack->name(), juce::StringArray { toTalkback, fromTalkback },
                                          environment());
    ASSERT_EQ (bridge->waitForPorts(), "") << name;
}

void Studio::patchThroughJacktrip()
{
    const JackPatchbay patchbay (jack->name());

    for (int channel = 0; channel < 2; ++channel)
    {
        // Channels count from 0 but port names from 1: channel 0 gives "bmdev:To BM Talkback 1".
        const auto number = " " + juce::String (channel + 1);
        EXPECT_EQ (patchbay.connect ("bmdev:" + toTalkback + number, peer->portName ("send", channel)), "") << name;
        EXPECT_EQ (patchbay.connect (peer->portName ("receive", channel), "bmdev:" + fromTalkback + number), "") << name;
    }
}

void Studio::watchFailures (ReportedFailures& failures) const
{
    const auto prefix = name.toStdString() + ": ";
    // The lambdas keep raw pointers, so bridge and peer must exist by now and must outlive the
    // last look at failures.
    auto* jackBridge = bridge.get();
    failures.watch (
        prefix + "xruns", [jackBridge] { return jackBridge->timing().xruns; }, [] { return StreamCushion::judgingSeconds; });
    // A stall is reported once its periods stayed owed, after the time it passed over.
    failures.watch (
        prefix + "stalls", [jackBridge] { return jackBridge->timing().stalls; },
        [jackBridge, stalledSeen = 0.0]() mutable {
            // stalledSeconds is a running total, so each call takes only its growth: totals of 0.5
            // and then 0.8 add 0.5 and then 0.3 to judgingSeconds.
            const auto stalled = jackBridge->timing().stalledSeconds;
            const auto lag = StreamCushion::judgingSeconds + stalled - stalledSeen;
            stalledSeen = stalled;
            return lag;
        });
    auto* jacktrip = peer.get();
    failures.watch (
        prefix + "jacktrip queue underruns and overflows",
        [jacktrip] {
            const auto health = jacktrip->health();
            return health.underruns + health.overflows;
        },
        [] { return (double) JacktripPeer::reportSeconds; });
}

double Studio::playTogether (const std::vector<Studio*>& studios, int judgedSeconds, ReportedFailures& failures)
{
    // A host that finishes loading after this moment exits with an error, so the six seconds must
    // cover loading every bundle.
    const auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds> (
                             (std::chrono::steady_clock::now() + std::chrono::seconds (6)).time_since_epoch())
                             .count();
    for (auto* studio : studios)
        studio->host = std::make_unique<ChildProgram> (
            juce::StringArray { BM_STUDIO_HOST, bundleFolder().getFullPathName(), juce::String (studio->tone),
                                juce::String (judgedSeconds), juce::String (startNs), studio->recording.getFullPathName() },
            studio->environment());

    const auto signal = StudioSignal::withJudgedSeconds (judgedSeconds);
    // The lead before the start, the signal itself, and 30 seconds to spare, so a hung host cannot
    // block the test forever.
    const auto runSeconds = 6.0 + signal.totalSamples() / signal.sampleRate + 30.0;
    const auto deadline = ReportedFailures::now() + runSeconds;
    while (ReportedFailures::now() < deadline
           && std::any_of (studios.begin(), studios.end(), [] (Studio* studio) { return studio->host->running(); }))
    {
        failures.look();
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    // Catches what was reported between the last poll and the last host's exit.
    failures.look();

    for (auto* studio : studios)
        EXPECT_EQ (studio->host->waitForExit (0), 0) << studio->name << ": " << studio->host->log();

    return (double) startNs * 1.0e-9;
}

void Studio::finish()
{
    const auto health = peer->health();
    const auto timing = bridge->timing();
    std::cout << name << ": JACK " << timing.xruns << " xruns, " << timing.stalls << " stalls; jacktrip " << health.underruns
              << " underruns, " << health.overflows << " overflows, " << health.longWaits
              << " long waits for the network; host: " << host->log().trim() << std::endl;

    // Checked before stop(), which ends the program and would hide an earlier crash.
    auto& program = bridge->program();
    EXPECT_TRUE (program.running()) << name << ": " << program.log().getLastCharacters (600);
    EXPECT_EQ (program.stop(), 0) << name << ": " << program.log().getLastCharacters (600);
}

std::vector<float> Studio::heard() const
{
    juce::MemoryBlock data;
    recording.loadFileAsData (data);
    // The file is bare 32-bit floats with no header, so bytes divided by four gives the samples;
    // an empty file gives an empty vector.
    const auto* samples = static_cast<const float*> (data.getData());
    return { samples, samples + data.getSize() / sizeof (float) };
}

SignalAnalysis::Latency Studio::clickLatency (const std::vector<float>& heard, const ToneAndClicks& signal)
{
    return SignalAnalysis::clickLatency (heard.data(), signal.clickPositions(), signal.clickSpacing, signal.clickAmplitude);
}
