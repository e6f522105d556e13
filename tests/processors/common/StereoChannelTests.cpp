// Send and receive carry two channels, each through its own ring: a ring without room skips
// its channel's block alone, and the stream primes on the first channel's ring only.

#include "ProcessorFixture.h"

TEST_F (ProcessorFixture, FullRingSkipsItsOwnChannelOnly)
{
    struct Row
    {
        const char* name;
        int fullChannel;
        bool primesAtOnce;
    };
    for (const auto& row : { Row { "right full, room on the left", 1, false }, Row { "left full, room on the right", 0, true } })
    {
        SCOPED_TRACE (row.name);
        prepare (48000.0, 512);
        auto& stream = streamOf (*processor);
        const auto roomy = 1 - row.fullChannel;

        std::vector<float> stale (8192, 0.9f);
        if constexpr (sendsToDevice)
        {
            stream.rings[(size_t) row.fullChannel].write (stale.data(), stale.size()); // as the host side would
            processBlockOnly (512);
        }
        else
        {
            processBlockOnly (512);                                                    // the host runs: the device may write
            stream.rings[(size_t) row.fullChannel].write (stale.data(), stale.size()); // as the device side would
            deviceCall (512);
        }

        EXPECT_EQ (stream.rings[(size_t) roomy].availableToRead(), 512u) << "the channel with room got its block";
        EXPECT_EQ (stream.rings[(size_t) row.fullChannel].availableToRead(), 8192u) << "the full one skipped it";
        EXPECT_EQ (stream.primed.load(), row.primesAtOnce) << "priming is judged on the left ring";

        startOver();
    }
}

TEST_F (ProcessorFixture, ChannelThatRunsShortIsSilentAlone)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);

    // The reader drains the right ring; the left one still holds its level.
    auto& stream = streamOf (*processor);
    std::vector<float> drained (8192);
    stream.rings[1].read (drained.data(), stream.rings[1].availableToRead());
    ASSERT_GT (stream.rings[0].availableToRead(), 4096u);

    juce::AudioBuffer<float> heard (2, 512);
    if constexpr (sendsToDevice)
    {
        deviceCall (512);
        for (auto c = 0; c < 2; ++c)
            heard.copyFrom (c, 0, deviceOutput[(size_t) c].data() + deviceOutput[(size_t) c].size() - 512, 512);
    }
    else
    {
        heard = processBlockOnly (512);
    }

    EXPECT_EQ (heard.getMagnitude (1, 0, 512), 0.0f) << "right silent";
    for (auto i = 0; i < 512; ++i)
        ASSERT_NEAR (heard.getSample (0, i), 0.5f, 1e-6f) << "left goes on, at " << i;
}
