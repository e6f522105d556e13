// Three studios on one machine joined by a jacktrip hub, as a room of collaborators runs it: the
// hub has a JACK server of its own, each studio connects to it as a hub client, and the hub sends
// each studio the mix of the other two (-p 2). Each studio's talkback output carries the other
// two tones at their levels and not its own.
#include "SignalAnalysis.h"
#include "Studio.h"
#include "StudioSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <unistd.h>

namespace
{
// A few seconds of tone each: the hub's patching holds from the first packet or not at all.
constexpr int judgedSeconds = 5;
constexpr ToneAndClicks roomSignal = StudioSignal::withJudgedSeconds (judgedSeconds);

// Windows of 10 ms: every studio's tone, a multiple of 100 Hz, fills whole cycles of one, so none
// leaks into another's; and a jump the environment made spoils one window, not the level.
constexpr int toneWindow = 441;

// What one studio's tone did in a recording of the mix: its level (the median of the windows',
// which a few holes do not move) and the holes, runs of windows more than 6 dB under the level,
// each timed from the start of the recording.
struct ToneInMix
{
    double levelDb = -100.0;
    std::vector<GlitchExcuses::Glitch> holes;
};

ToneInMix toneInMix (const std::vector<float>& heard, double frequency)
{
    ToneInMix result;
    std::vector<double> levels;
    bool inHole = false;

    for (int start = StudioSignal::primingSamples; start + toneWindow <= roomSignal.toneSamples; start += toneWindow)
    {
        levels.push_back (SignalAnalysis::toneLevelDb (heard.data() + start, toneWindow, frequency, roomSignal.sampleRate));
        const bool quiet = levels.back() < StudioSignal::toneLevelDb - 6.0;
        if (quiet && ! inHole)
            result.holes.push_back ({ start / roomSignal.sampleRate, "hole" });
        inHole = quiet;
    }

    std::nth_element (levels.begin(), levels.begin() + (std::ptrdiff_t) levels.size() / 2, levels.end());
    result.levelDb = levels[levels.size() / 2];
    return result;
}
} // namespace

TEST (RoomOfStudios, EachHearsTheOtherTwoThroughAJacktripHubAndNotItself)
{
    for (const auto* program : { "jackd", "jacktrip" })
        if (JackServer::findProgram (program).isEmpty())
            GTEST_SKIP() << program << " is not installed (Debian packages jackd2, jacktrip)";

    const JackServer hubJack (48000.0, 256, "bm-hub-" + juce::String (getpid()));
    ASSERT_EQ (hubJack.failure(), "");

    Studio a ("A", 500.0), b ("B", 700.0), c ("C", 1000.0);
    const std::vector<Studio*> room { &a, &b, &c };
    for (auto* studio : room)
    {
        ASSERT_EQ (studio->jack->failure(), "") << studio->name;
        studio->openDevicesInJack();
        if (HasFatalFailure())
            return;
    }

    // The hub's TCP port, one UDP port for each studio's end, and the hub's UDP ports from there on.
    const auto hubPort = JacktripPeer::firstFreePortFor (getpid(), 1 + 2 * (int) room.size());
    auto hub = JacktripPeer::hub (hubJack, hubPort, hubPort + 1 + (int) room.size());
    for (size_t i = 0; i < room.size(); ++i)
    {
        auto& studio = *room[i];
        studio.peer = JacktripPeer::hubClient (*studio.jack, "JackTrip", hubPort + 1 + (int) i, hubPort, studio.deviceNamespace);
        ASSERT_EQ (studio.peer->waitForPeer (20000), "") << studio.name << "\nhub: " << hub->log().getLastCharacters (600);
    }

    for (auto* studio : room)
        studio->patchThroughJacktrip();

    // What the environment lost by itself: the studios' xruns and stalls, and the packets every
    // jacktrip's receive queues lacked or dropped, the hub's included. Every such event excuses
    // the holes that follow it; any other is the suite's.
    ReportedFailures failures;
    for (auto* studio : room)
        studio->watchFailures (failures);
    failures.watch (
        "hub: jacktrip queue underruns and overflows",
        [&hub, streams = (int) room.size()] {
            const auto health = hub->health (streams);
            return health.underruns + health.overflows;
        },
        [] { return (double) JacktripPeer::reportSeconds; });

    const auto startSeconds = Studio::playTogether (room, judgedSeconds, failures);
    if (HasFatalFailure())
        return;

    const auto hubHealth = hub->health ((int) room.size());
    std::cout << "hub: jacktrip " << hubHealth.underruns << " underruns, " << hubHealth.overflows << " overflows, "
              << hubHealth.longWaits << " long waits for the network" << std::endl;
    for (auto* studio : room)
        studio->finish();

    for (auto* listener : room)
    {
        const auto heard = listener->heard();
        ASSERT_EQ ((int) heard.size(), roomSignal.totalSamples()) << listener->name;

        // An event anywhere on the way reaches the output as late as the way is long.
        const auto clicks = Studio::clickLatency (heard, roomSignal);
        ASSERT_GT (clicks.clicksFound, 0) << listener->name;
        const auto pathSeconds = clicks.longestSamples / roomSignal.sampleRate;

        for (auto* talker : room)
        {
            const auto where = talker->name + " heard in " + listener->name;
            const auto tone = toneInMix (heard, talker->tone);

            if (talker == listener)
            {
                std::cout << where << ": " << tone.levelDb << " dBFS" << std::endl;
                EXPECT_LT (tone.levelDb, StudioSignal::toneLevelDb - 20.0) << where << ": the hub sent a studio its own talkback";
                continue;
            }

            std::cout << where << ": " << tone.levelDb << " dBFS, " << tone.holes.size() << " holes" << std::endl;
            EXPECT_NEAR (tone.levelDb, StudioSignal::toneLevelDb, 1.0) << where;
            auto holes = tone.holes;
            for (auto& hole : holes)
                hole.seconds += startSeconds;
            EXPECT_EQ (failures.judge (holes, pathSeconds), "") << where;
        }
    }
}
