// Plug-ins with auto-mute: silence while the host's transport plays or records. A plug-in that
// sends mutes before sending and shows -60 dB at once; one that only receives mutes after
// receiving, so its level falls block by block.

#include "ProcessorFixture.h"

#include <cmath>

namespace
{
const double releasePerBlockDb = 20.0 * std::log10 (6.0 / 7.0); // 48 kHz
} // namespace

TEST_F (ProcessorFixture, AutoMuteFollowsTheTransport)
{
    for (const auto& row : transportCases)
    {
        SCOPED_TRACE (row.name);
        hostSignal = [] (int c, juce::int64 i) { return 0.5f + 0.001f * noise (c, i); };
        deviceSignal = [] (int c, juce::int64 i) { return 0.5f + 0.1f * noise (c, i); };
        prepare (48000.0, 512);
        runUntilPrimed (512);
        ASSERT_FALSE (processor->toggle.autoMuted);

        setTransport (row);

        auto levelBefore = firstLevel();
        for (auto b = 0; b < 5; ++b)
        {
            const auto first = hostSamples;
            const auto out = processBlockOnly (512);
            ASSERT_EQ (isSilent (out), row.muted) << b;
            ASSERT_EQ (processor->toggle.autoMuted.load(), row.muted) << b;

            if constexpr (sendsToDevice)
            {
                // Nothing sent and every level at -60 dB at once; every direction primes again
                // once the mute is off.
                if (row.muted)
                {
                    ASSERT_FALSE (anyDirectionPrimed()) << b;
                    for (const auto level : levels())
                        ASSERT_EQ (level, -60.0) << "at once, block " << b;
                }
                else
                {
                    ASSERT_TRUE (everyDirectionPrimed()) << b;
                    ASSERT_GT (firstLevel(), -10.0) << b;
                    if constexpr (takesFromDevice)
                        ASSERT_GT (levels()[1], -10.0) << "what the host hears, block " << b;
                    else
                        ASSERT_TRUE (holdsHostSignal (out, first)) << b;
                }
            }
            else
            {
                ASSERT_TRUE (processor->engine.fromDevicePrimed()) << "the receive goes on under the mute";
                if (row.muted)
                    ASSERT_NEAR (firstLevel(), levelBefore + releasePerBlockDb, 1e-3) << "falls, block " << b;
                else
                    ASSERT_GT (firstLevel(), -10.0);
                levelBefore = firstLevel();
            }

            deviceCallsForHostBlock (512);
        }

        startOver();
    }
}

TEST_F (ProcessorFixture, HostThatTellsNothingOfItsTransport)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);

    playHead.playing = true;
    ASSERT_TRUE (isSilent (processBlock (512)));
    ASSERT_TRUE (processor->toggle.autoMuted);

    playHead.hasPosition = false;
    const auto out = processBlock (512);
    EXPECT_FALSE (isSilent (out)) << "without a transport state nothing is muted";

    if constexpr (sendsToDevice)
        EXPECT_FALSE (processor->toggle.autoMuted);
    else
        EXPECT_TRUE (processor->toggle.autoMuted) << "the receive keeps what it last knew";
}
