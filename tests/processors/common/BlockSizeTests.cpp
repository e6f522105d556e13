// Blocks of another size, of no samples, bypassed by the host, or larger than the
// preparation foresaw.

#include "HeardSignals.h"
#include "ProcessorFixture.h"

TEST_F (ProcessorFixture, BlockOfANewSizePassesUntouchedAndTheStreamsPrimeAgain)
{
    hostSignal = noise;
    deviceSignal = [] (int, juce::int64 i) { return ramp (i); };
    prepare (48000.0, 512);
    runUntilPrimed (512);
    EXPECT_EQ (deviceBufferSize(), 512);

    struct Row
    {
        int block;
        bool incompatible; // a size the companion's drivers do not take
    };
    for (const auto& row : { Row { 256, false }, Row { 100, true }, Row { 1024, false }, Row { 128, false } })
    {
        SCOPED_TRACE (row.block);
        const auto first = hostSamples;
        EXPECT_TRUE (holdsHostSignal (processBlockOnly (row.block), first)) << "the block that changes the size passes untouched";
        EXPECT_FALSE (anyDirectionPrimed());
        deviceCallsForHostBlock (row.block);
        EXPECT_EQ (processor->currentBlockSize, row.block);
        EXPECT_EQ (processor->bufferSizeIncompatible.load(), row.incompatible);
        if (row.incompatible)
        {
            EXPECT_GE (deviceBufferSize(), row.block) << "the device buffer follows the host's block";
        }
        else
        {
            EXPECT_EQ (deviceBufferSize(), row.block);
        }
        EXPECT_TRUE (processor->deviceConnected);

        if (row.incompatible && leavesIncompatibleBlocksAlone)
            continue;

        runUntilPrimed (row.block);

        // What arrives from the device is heard whole again, nothing dropped or repeated.
        if (takesFromDevice)
        {
            processBlocks (2 * 48000 / row.block, row.block);
            expectSteadyRamp (processBlocks (48000 / row.block, row.block), 0, 1.0e-5f, "heard after priming again");
        }
    }
}

TEST_F (ProcessorFixture, ZeroSampleBlocksChangeNothing)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);
    const auto levelsBefore = levels();

    processEmptyBlocks();
    deviceCall (0);

    EXPECT_EQ (processor->currentBlockSize, 512);
    EXPECT_EQ (deviceBufferSize(), 512);
    EXPECT_TRUE (everyDirectionPrimed());
    EXPECT_EQ (levels(), levelsBefore);
}

TEST_F (ProcessorFixture, BypassedBlocksOnlyFollowTheBlockSize)
{
    hostSignal = noise;
    prepare (48000.0, 512);
    runUntilPrimed (512);

    auto block = hostBlock (256);
    const auto first = hostSamples - 256;
    juce::MidiBuffer midi;
    processor->processBlockBypassed (block, midi);

    EXPECT_EQ (processor->currentBlockSize, 256);
    EXPECT_EQ (deviceBufferSize(), 256);
    EXPECT_FALSE (anyDirectionPrimed());
    EXPECT_TRUE (holdsHostSignal (block, first));
}

TEST_F (ProcessorFixture, BlocksTheScratchCannotServeAreLeftAlone)
{
    using Row = UnpreparedBlockCase;
    for (const auto& row : { Row { 48000.0, 512, 48000.0, 16384, false },             // larger than prepared for
                             Row { 48000.0, 16384, 48000.0, 16384, true },            // prepared for it
                             Row { 48000.0, 8192, 8000.0, 8192, ! takesFromDevice },  // rate lowered without preparation
                             Row { 48000.0, 2048, 11025.0, 4096, ! takesFromDevice }, // the same, and a larger block
                             Row { 48000.0, 2048, 384000.0, 2048, true },             // the device side cannot serve it
                             Row { 192000.0, 2048, 192000.0, 2048, true }, Row { 384000.0, 8192, 384000.0, 8192, true } })
    {
        SCOPED_TRACE (row.describe());
        hostSignal = [] (int c, juce::int64 i) { return 0.25f + 0.1f * noise (c, i); };
        prepareThenRunUnprepared (row);
        processBlock (row.block); // takes the new size

        for (auto b = 0; b < 8; ++b)
        {
            const auto first = hostSamples;
            const auto out = processBlock (row.block);
            // A served block is measured; a plug-in that takes from a device also replaces it.
            // Blocks this large are beyond the drivers' sizes, which some plug-ins leave alone.
            const auto served = row.served && ! (leavesIncompatibleBlocksAlone && processor->bufferSizeIncompatible);
            ASSERT_EQ (firstLevel() != -60.0, served) << b;
            ASSERT_EQ (holdsHostSignal (out, first), ! (served && takesFromDevice)) << b;
        }

        startOver();
    }
}

TEST_F (ProcessorFixture, BlockSizeTheDriversDoNotTake)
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

        const auto leftAlone = leavesIncompatibleBlocksAlone && row.incompatible;
        const auto levelBefore = firstLevel();
        auto anyProcessed = false;
        for (auto b = 0; b < 40; ++b)
        {
            const auto first = hostSamples;
            const auto out = processBlock (row.block);
            anyProcessed = anyProcessed || firstLevel() != levelBefore || ! holdsHostSignal (out, first);
            if (leftAlone)
            {
                ASSERT_FALSE (anyDirectionPrimed());
            }
        }
        EXPECT_EQ (anyProcessed, ! leftAlone) << "processed at this size";
    }
}
