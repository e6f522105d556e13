// Two studios on one machine, as two collaborators run them: each has its own JACK server
// (dummy backend, 48 kHz, 256 frames), its own devices, `bmdev jack` and a DAW hosting
// Brindlemoor Talkback; jacktrip (server in A, client in B, over 127.0.0.1) joins the servers.
// A's talkback input reaches B's talkback output and B's reaches A's.
#include "SignalAnalysis.h"
#include "Studio.h"
#include "StudioSignal.h"
#include "ToneTape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <unistd.h>

namespace
{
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

    // What the environment lost by itself: both JACK servers' xruns and stalls, and the packets
    // jacktrip's receive queues lacked or dropped. Every such event excuses the holes and jumps
    // that follow it; anything else is the suite's.
    ReportedFailures failures;
    for (auto* studio : { &a, &b })
        studio->watchFailures (failures);

    const auto startSeconds = Studio::playTogether ({ &a, &b }, StudioSignal::judgedSeconds, failures);
    if (HasFatalFailure())
        return;

    for (auto* studio : { &a, &b })
        studio->finish();

    // A click that falls into a hole the environment made is lost with it; the others time the way.
    const auto there = Studio::clickLatency (b.heard(), StudioSignal::signal);
    const auto back = Studio::clickLatency (a.heard(), StudioSignal::signal);
    ASSERT_TRUE (there.clicksFound > 0 && back.clicksFound > 0)
        << there.clicksFound << " clicks A to B, " << back.clicksFound << " B to A";

    // An event anywhere on the way reaches a studio's output as late as the way is long.
    const auto pathSeconds = std::max (there.longestSamples, back.longestSamples) / StudioSignal::signal.sampleRate;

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
        EXPECT_NEAR (levelDb, StudioSignal::toneLevelDb, 1.0) << where;
        auto glitches = check.timed;
        for (auto& glitch : glitches)
            glitch.seconds += startSeconds;
        EXPECT_EQ (failures.judge (glitches, pathSeconds), "") << where;
        std::cout << where << ": " << levelDb << " dBFS, first sound after " << check.firstSoundSeconds << " s, "
                  << check.glitches << " holes or jumps" << std::endl;
    }

    EXPECT_TRUE ((there.found && back.found) || failures.excuses().events() > 0)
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
