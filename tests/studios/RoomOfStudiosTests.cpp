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
// which a few holes do not move) and the holes, runs of windows more than 6 dB under the level.
struct ToneInMix
{
    double levelDb = -100.0;
    int holes = 0;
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
        result.holes += quiet && ! inHole ? 1 : 0;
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

    Studio::playTogether (room, judgedSeconds);
    if (HasFatalFailure())
        return;

    // What the environment lost by itself: the studios' xruns and stalls, and the packets every
    // jacktrip's receive queues lacked or dropped, the hub's included. Every such event may cost
    // one hole; anything beyond them is the suite's.
    const auto hubHealth = hub->health ((int) room.size());
    int environmentEvents = hubHealth.underruns + hubHealth.overflows;
    std::cout << "hub: jacktrip " << hubHealth.underruns << " underruns, " << hubHealth.overflows << " overflows, "
              << hubHealth.longWaits << " long waits for the network" << std::endl;
    for (auto* studio : room)
        environmentEvents += studio->finish();

    for (auto* listener : room)
    {
        const auto heard = listener->heard();
        ASSERT_EQ ((int) heard.size(), roomSignal.totalSamples()) << listener->name;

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

            std::cout << where << ": " << tone.levelDb << " dBFS, " << tone.holes << " holes" << std::endl;
            EXPECT_NEAR (tone.levelDb, StudioSignal::toneLevelDb, 1.0) << where;
            EXPECT_LE (tone.holes, environmentEvents) << where << ": " << environmentEvents << " explained";
        }
    }
}
