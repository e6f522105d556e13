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

    Studio::playTogether ({ &a, &b }, StudioSignal::judgedSeconds);
    if (HasFatalFailure())
        return;

    // What the environment lost by itself: both JACK servers' xruns and stalls, and the packets
    // jacktrip's receive queues lacked or dropped. Every such event may cost one hole or jump;
    // anything beyond them is the suite's.
    int environmentEvents = 0;
    for (auto* studio : { &a, &b })
        environmentEvents += studio->finish();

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
