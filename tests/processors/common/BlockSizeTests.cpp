// Blocks of any size up to the prepared one, a size announced without preparation, blocks of no
// samples, bypassed by the host, or larger than the preparation foresaw.

#include "HeardSignals.h"
#include "ProcessorFixture.h"

#include <array>
#include <functional>

namespace
{
// The sizes of the blocks a host sends, block after block, none above the prepared 512.
struct BlockPattern
{
    const char* name;
    std::function<int (int block)> size;
};

const BlockPattern blockPatterns[] = {
    { "steady", [] (int) { return 512; } },
    { "512/256", [] (int b) { return b % 2 == 0 ? 512 : 256; } },
    { "480/32/1",
      [] (int b) {
          return std::array { 480, 32, 1 }[(size_t) (b % 3)];
      } },
    { "random", [] (int b) { return 1 + juce::Random ((juce::int64) b * 7919 + 17).nextInt (512); } },
    { "run of 1", [] (int b) { return (b / 600) % 2 == 0 ? 1 : 512; } },
    { "each different", [] (int b) { return 512 - b % 511; } },
};
} // namespace

// Blocks of any size up to the prepared one are carried as they come: the device keeps its
// size, nothing primes again, and the ramp arrives whole on each side the plug-in carries.
TEST_F (ProcessorFixture, BlocksOfAnySizeUpToThePreparedOneAreCarriedAsTheyCome)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& pattern : blockPatterns)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + pattern.name);
            hostSignal = [] (int, juce::int64 i) { return ramp (i); };
            deviceSignal = [] (int, juce::int64 i) { return ramp (i); };
            prepare (rate, 512);
            runUntilPrimed (512);

            std::vector<float> heard;
            for (auto b = 0, carried = 0; carried < (int) rate; ++b)
            {
                const auto out = processBlock (pattern.size (b));
                heard.insert (heard.end(), out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples());
                carried += out.getNumSamples();
                ASSERT_TRUE (everyDirectionPrimed()) << b;
            }

            EXPECT_EQ (deviceBufferSize(), 512);
            EXPECT_EQ (processor->deviceLink.currentBlockSize, 512);
            if (takesFromDevice)
                expectSteadyRamp (heard, 0, 1.0e-5f * 48000.0f / (float) rate, "heard");
            if (sendsToDevice)
                expectSteadyRamp (deviceOutput[0], firstNonZero (deviceOutput[0]) + 4096, 1.0e-5f * (float) rate / 48000.0f,
                                  "sent");

            startOver();
        }
    }
}

// A host that announces another block size without preparing again: its blocks are carried
// meanwhile, and the opener's next tick, off the audio thread, gives the device that size and
// judges it against the drivers' sizes.
TEST_F (ProcessorFixture, BlockSizeAnnouncedWithoutPreparationReachesTheDeviceAtTheNextTick)
{
    hostSignal = [] (int, juce::int64 i) { return ramp (i); };
    deviceSignal = [] (int, juce::int64 i) { return ramp (i); };
    prepare (48000.0, 512);
    runUntilPrimed (512);

    struct Row
    {
        int block;
        bool incompatible; // a size the companion's drivers do not take
    };
    for (const auto& row : { Row { 256, false }, Row { 100, true }, Row { 1024, false }, Row { 16, false } })
    {
        SCOPED_TRACE (row.block);
        const auto sizeBefore = deviceBufferSize();
        processor->setRateAndBufferSizeDetails (48000.0, row.block);
        processBlocks (4, row.block);
        EXPECT_EQ (deviceBufferSize(), sizeBefore) << "nothing is reconfigured from a block";

        processor->deviceOpener.tick();
        EXPECT_EQ (processor->deviceLink.currentBlockSize, row.block);
        EXPECT_EQ (processor->deviceLink.bufferSizeIncompatible.load(), row.incompatible);
        EXPECT_TRUE (processor->deviceLink.deviceConnected);
        if (row.incompatible)
        {
            EXPECT_GE (deviceBufferSize(), row.block) << "the device buffer follows the host's block";
        }
        else
        {
            EXPECT_EQ (deviceBufferSize(), row.block);
        }

        // Blocks go on as they came, except where a plug-in leaves the drivers' odd sizes alone.
        const auto leftAlone = leavesIncompatibleBlocksAlone && row.incompatible;
        const auto first = hostSamples;
        const auto heard = processBlocks (48000 / row.block, row.block);
        EXPECT_EQ (everyDirectionPrimed(), ! leftAlone);
        if (leftAlone)
        {
            std::vector<float> untouched;
            for (auto i = first; i < hostSamples; ++i)
                untouched.push_back (hostSignal (0, i));
            EXPECT_EQ (heard, untouched);
            continue;
        }
        if (takesFromDevice)
            expectSteadyRamp (heard, 0, 1.0e-5f, "heard across the new size");
    }
}

TEST_F (ProcessorFixture, ZeroSampleBlocksChangeNothing)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);
    const auto levelsBefore = levels();

    processEmptyBlocks();
    deviceCall (0);

    EXPECT_EQ (processor->deviceLink.currentBlockSize, 512);
    EXPECT_EQ (deviceBufferSize(), 512);
    EXPECT_TRUE (everyDirectionPrimed());
    EXPECT_EQ (levels(), levelsBefore);
}

TEST_F (ProcessorFixture, BypassedBlocksLeaveAudioAndDeviceAlone)
{
    hostSignal = noise;
    prepare (48000.0, 512);
    runUntilPrimed (512);

    auto block = hostBlock (256);
    const auto first = hostSamples - 256;
    juce::MidiBuffer midi;
    processor->processBlockBypassed (block, midi);

    EXPECT_EQ (processor->deviceLink.currentBlockSize, 512);
    EXPECT_EQ (deviceBufferSize(), 512);
    EXPECT_TRUE (everyDirectionPrimed());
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
        for (auto b = 0; b < 8; ++b)
        {
            const auto first = hostSamples;
            const auto out = processBlock (row.block);
            // A served block is measured; a plug-in that takes from a device also replaces it.
            // Blocks this large are beyond the drivers' sizes, which some plug-ins leave alone.
            const auto served = row.served && ! (leavesIncompatibleBlocksAlone && processor->deviceLink.bufferSizeIncompatible);
            ASSERT_EQ (firstLevel() != -60.0, served) << b;
            ASSERT_EQ (holdsHostSignal (out, first), ! (served && takesFromDevice)) << b;
        }

        startOver();
    }
}
