// Blocks of another size, of no samples, or larger than the preparation foresaw.

#include "SingleDirectionFixture.h"

namespace
{
// The talkback send leaves every block alone while the host's block size is one the
// companion's drivers do not take.
const bool honoursIncompatibleSizes = sendsToDevice && ! factsOfThisPlugin().hasBypass;
} // namespace

TEST_F (SingleDirectionFixture, BlockOfANewSizePassesUntouchedAndTheStreamPrimesAgain)
{
    hostSignal = noise;
    prepare (48000.0, 512);
    runUntilPrimed (512);
    EXPECT_EQ (deviceBufferSize(), 512);

    for (const auto block : { 256, 1024, 128 })
    {
        SCOPED_TRACE (block);
        const auto first = hostSamples;
        EXPECT_TRUE (holdsHostSignal (processBlockOnly (block), first)) << "the block that changes the size passes untouched";
        EXPECT_FALSE (streamOf (*processor).primed);
        deviceCallsForHostBlock (block);
        EXPECT_EQ (processor->currentBlockSize, block);
        EXPECT_EQ (deviceBufferSize(), block);
        EXPECT_TRUE (processor->deviceConnected);

        runUntilPrimed (block);
    }
}

TEST_F (SingleDirectionFixture, ZeroSampleBlocksChangeNothing)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);
    const auto level = processor->firstLevelDb.load();

    processEmptyBlocks (carriedChannels);
    deviceCall (0);

    EXPECT_EQ (processor->currentBlockSize, 512);
    EXPECT_EQ (deviceBufferSize(), 512);
    EXPECT_TRUE (streamOf (*processor).primed);
    EXPECT_EQ (processor->firstLevelDb.load(), level);
}

TEST_F (SingleDirectionFixture, BlocksTheScratchCannotServeAreLeftAlone)
{
    using Row = UnpreparedBlockCase;
    for (const auto& row : { Row { 48000.0, 512, 48000.0, 16384, false },        // larger than prepared for
                             Row { 48000.0, 16384, 48000.0, 16384, true },       // prepared for it
                             Row { 48000.0, 8192, 8000.0, 8192, sendsToDevice }, // rate lowered without preparation
                             Row { 384000.0, 8192, 384000.0, 8192, true } })
    {
        SCOPED_TRACE (row.describe());
        hostSignal = [] (int c, juce::int64 i) { return 0.25f + 0.1f * noise (c, i); };
        prepareThenRunUnprepared (row);
        processBlock (row.block); // takes the new size

        for (auto b = 0; b < 4; ++b)
        {
            const auto first = hostSamples;
            const auto out = processBlock (row.block);
            // A served block is measured; the receiving plug-ins also replace it. Blocks
            // this large are beyond the drivers' sizes, which the talkback send leaves alone.
            const auto served = row.served && ! honoursIncompatibleSizes;
            ASSERT_EQ (processor->firstLevelDb.load() != -60.0, served) << b;
            if (! sendsToDevice)
                ASSERT_EQ (holdsHostSignal (out, first), ! served) << b;
            else
                ASSERT_TRUE (holdsHostSignal (out, first)) << b;
        }

        startOver();
    }
}

TEST_F (SingleDirectionFixture, BlockSizeTheDriversDoNotTake)
{
    hostSignal = noise;
    prepare (48000.0, 512);
    runUntilPrimed (512);

    struct Row
    {
        int block;
        bool incompatible;
    };
    for (const auto& row : { Row { 100, true }, Row { 3000, true }, Row { 128, false }, Row { 16, false } })
    {
        SCOPED_TRACE (row.block);
        processBlock (row.block); // takes the new size
        EXPECT_EQ (processor->bufferSizeIncompatible.load(), row.incompatible);
        EXPECT_TRUE (processor->deviceConnected);

        const auto levelBefore = processor->firstLevelDb.load();
        auto anyProcessed = false;
        for (auto b = 0; b < 40; ++b)
        {
            const auto first = hostSamples;
            const auto out = processBlock (row.block);
            anyProcessed = anyProcessed || processor->firstLevelDb.load() != levelBefore || ! holdsHostSignal (out, first);
            if (honoursIncompatibleSizes && row.incompatible)
            {
                ASSERT_FALSE (streamOf (*processor).primed);
            }
        }
        EXPECT_EQ (anyProcessed, ! (honoursIncompatibleSizes && row.incompatible)) << "processed at this size";
    }
}
