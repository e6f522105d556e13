// Talkback send and talkback receive with auto-mute on: silence while the host's transport
// plays or records. The send shows -60 dB at once; the receive mutes after receiving, so its
// level falls block by block.

#include "SingleDirectionFixture.h"

#include "BridgeLevels.h"

#include <cmath>

namespace
{
// About -1.34 dB: the level is multiplied by 6/7 each block, so five muted blocks lower it by
// about 6.7 dB.
const double releasePerBlockDb = 20.0 * std::log10 (6.0 / 7.0); // 48 kHz
} // namespace

TEST_F (SingleDirectionFixture, AutoMuteFollowsTheTransport)
{
    for (const auto& row : transportCases)
    {
        SCOPED_TRACE (row.name);
        // The 0.5 offset sits near -6 dB, clear of the -10 dB bound that the unmuted send must
        // exceed.
        hostSignal = [] (int c, juce::int64 i) { return 0.5f + 0.001f * noise (c, i); };
        prepare (48000.0, 512);
        runUntilPrimed (512);
        ASSERT_FALSE (processor->autoMuted);

        setTransport (row);

        // Read after priming and updated at the end of each receive block, so every fall is
        // measured against the block just before it, not against the start.
        auto levelBefore = processor->firstLevelDb.load();
        for (auto b = 0; b < 5; ++b)
        {
            // Taken before the block runs, so the output can be compared with the host signal from
            // that position.
            const auto first = hostSamples;
            const auto out = processBlock (512);
            ASSERT_EQ (isSilent (out), row.muted) << b;
            ASSERT_EQ (processor->autoMuted.load(), row.muted) << b;

            if constexpr (sendsToDevice)
            {
                if (row.muted)
                {
                    ASSERT_EQ (processor->firstLevelDb.load(), -60.0) << "at once, block " << b;
                    // Muting also takes the send's stream out of its primed state, whereas the
                    // receive stays primed throughout.
                    ASSERT_FALSE (streamOf (*processor).primed);
                }
                else
                {
                    ASSERT_TRUE (holdsHostSignal (out, first));
                    ASSERT_GT (processor->firstLevelDb.load(), -10.0);
                }
            }
            else
            {
                ASSERT_TRUE (streamOf (*processor).primed) << "the receive goes on under the mute";
                if (row.muted)
                    ASSERT_NEAR (processor->firstLevelDb.load(), levelBefore + releasePerBlockDb, 1e-3) << "falls, block " << b;
                else
                    ASSERT_GT (processor->firstLevelDb.load(), -10.0);
                levelBefore = processor->firstLevelDb.load();
            }
        }

        startOver();
    }
}

TEST_F (SingleDirectionFixture, HostThatTellsNothingOfItsTransport)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);

    // The mute is switched on first, so the flag has a true value to clear or keep once the
    // position disappears.
    playHead.playing = true;
    ASSERT_TRUE (isSilent (processBlock (512)));
    ASSERT_TRUE (processor->autoMuted);

    playHead.hasPosition = false;
    const auto out = processBlock (512);
    EXPECT_FALSE (isSilent (out)) << "without a transport state nothing is muted";

    // Both directions let audio through here, but only the send clears its flag. In the receive,
    // autoMuted can therefore be true while the output is audible.
    if constexpr (sendsToDevice)
        EXPECT_FALSE (processor->autoMuted);
    else
        EXPECT_TRUE (processor->autoMuted) << "the receive keeps what it last knew";
}
