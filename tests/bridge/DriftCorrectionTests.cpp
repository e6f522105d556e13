// The drift loop alone, on a ring whose fill moves as a producer's blocks and the corrected
// consumer's cycles move it: it changes nothing while the fill stays within its dead band,
// holds a drifting ring with a correction bounded and gliding, and keeps what it learned of
// the clocks when the ring primes again.

#include "DriftCorrection.h"
#include "WriteStamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// A producer writes blocks of producerBlock inputs at inputRate × (1 + drift); a consumer
// makes consumerBlock outputs a cycle at outputRate, taking inputs at the loop's ratio.
struct DriftingRing
{
    DriftingRing (double inputRateToUse, double outputRateToUse, double driftToUse, int producerBlockToUse = 512,
                  int consumerBlockToUse = 512)
        : inputRate (inputRateToUse)
        , outputRate (outputRateToUse)
        , drift (driftToUse)
        , producerBlock (producerBlockToUse)
        , consumerBlock (consumerBlockToUse)
    {}

    double inputRate, outputRate, drift;
    int producerBlock, consumerBlock;
    static constexpr double capacity = 8192.0;
    double fill = 6400.0;
    int shortCycles = 0; // the ring held less than a cycle took
    double nextProducerTime = 0.0, nextConsumerTime = 0.0;
    DriftCorrection loop;
    WriteStamp producerWrites; // as the streams stamp their writes

    static int64_t toNs (double seconds) { return (int64_t) std::llround (seconds * 1.0e9); }

    double nominalRatio() const { return inputRate / outputRate; }

    // One consumer cycle, after the producer's writes due by then; the ratio it ran at.
    double cycle()
    {
        while (nextProducerTime <= nextConsumerTime)
        {
            fill = std::min (fill + producerBlock, capacity); // an overflowing block is dropped
            producerWrites.noteWrite (toNs (nextProducerTime), producerBlock);
            nextProducerTime += producerBlock / (inputRate * (1.0 + drift));
        }

        const auto seen = producerWrites.smoothedFill ((uint64_t) fill, toNs (nextConsumerTime), inputRate);
        const auto ratio = loop.ratioFor (nominalRatio(), seen, consumerBlock, outputRate);
        shortCycles += fill < consumerBlock * ratio;
        fill = std::max (fill - consumerBlock * ratio, 0.0); // a ring run dry plays silence
        nextConsumerTime += consumerBlock / outputRate;
        return ratio;
    }

    double cyclesPerSecond() const { return outputRate / consumerBlock; }
};

TEST (DriftCorrection, MatchedClocksKeepTheNominalRatioExactly)
{
    for (const auto& [inputRate, producerBlock, consumerBlock] :
         { std::tuple { 44100.0, 512, 512 }, std::tuple { 48000.0, 512, 512 }, std::tuple { 96000.0, 1024, 512 },
           std::tuple { 48000.0, 64, 2048 } })
    {
        DriftingRing ring { inputRate, 48000.0, 0.0, producerBlock, consumerBlock };
        auto changed = 0;
        for (auto c = 0; c < (int) (600 * ring.cyclesPerSecond()); ++c)
            changed += ring.cycle() != ring.nominalRatio();

        EXPECT_EQ (changed, 0) << inputRate << " " << producerBlock << " " << consumerBlock;
        EXPECT_EQ (ring.loop.correction(), 0.0);
    }
}

TEST (DriftCorrection, HoldsADriftingRingNearItsTarget)
{
    for (const auto drift : { 50.0e-6, -50.0e-6, 1000.0e-6, -1000.0e-6, 1900.0e-6 })
    {
        DriftingRing ring { 44100.0, 48000.0, drift };
        const auto start = ring.fill;
        auto furthest = 0.0;
        for (auto c = 0; c < (int) (1800 * ring.cyclesPerSecond()); ++c)
        {
            ring.cycle();
            furthest = std::max (furthest, std::abs (ring.fill - start));
        }

        EXPECT_LT (furthest, 1200.0) << drift;
        EXPECT_NEAR (ring.loop.correction(), drift, 0.1 * std::abs (drift)) << drift;
    }
}

// A pitch that glides by a few hundred ppm a second at most is not heard as a wobble.
TEST (DriftCorrection, TheCorrectionGlidesAndStaysWithinItsBound)
{
    for (const auto drift : { 1000.0e-6, -1000.0e-6, 5000.0e-6, -5000.0e-6 })
    {
        DriftingRing ring { 44100.0, 48000.0, drift };
        auto previous = 0.0, largestStep = 0.0, largest = 0.0;
        for (auto c = 0; c < (int) (600 * ring.cyclesPerSecond()); ++c)
        {
            ring.cycle();
            const auto correction = ring.loop.correction();
            largestStep = std::max (largestStep, std::abs (correction - previous));
            largest = std::max (largest, std::abs (correction));
            previous = correction;
        }

        EXPECT_LE (largest, DriftCorrection::largestCorrection) << drift;
        if (std::abs (drift) < DriftCorrection::largestCorrection)
        {
            EXPECT_LE (largestStep * ring.cyclesPerSecond(), 500.0e-6) << drift << ": ppm per second";
        }
    }

    DriftingRing beyond { 44100.0, 48000.0, 5000.0e-6 };
    for (auto c = 0; c < (int) (600 * beyond.cyclesPerSecond()); ++c)
        beyond.cycle();
    EXPECT_EQ (beyond.loop.correction(), DriftCorrection::largestCorrection)
        << "a drift beyond reach is corrected as far as it goes";
}

// Blocks of one length on both sides at one rate: the ring's count moves a whole block at a time
// as the cycles slide past each other, yet the correction settles on the drift instead of
// swinging around it.
TEST (DriftCorrection, EqualBlocksOnBothSidesSettleOnTheDrift)
{
    for (const auto& [drift, block] : { std::pair { 1000.0e-6, 512 }, std::pair { -1000.0e-6, 512 }, std::pair { 50.0e-6, 256 },
                                        std::pair { -200.0e-6, 1024 } })
    {
        DriftingRing ring { 48000.0, 48000.0, drift, block, block };
        auto previous = 0.0, largestStep = 0.0, furthestFromDrift = 0.0;
        const auto cycles = (int) (1800 * ring.cyclesPerSecond());

        for (auto c = 0; c < cycles; ++c)
        {
            ring.cycle();
            const auto correction = ring.loop.correction();
            if (c > cycles / 3) // locked
            {
                largestStep = std::max (largestStep, std::abs (correction - previous));
                furthestFromDrift = std::max (furthestFromDrift, std::abs (correction - drift));
            }
            previous = correction;
        }

        EXPECT_LE (furthestFromDrift, 0.1 * std::abs (drift) + 10.0e-6) << drift << " " << block;
        EXPECT_LE (largestStep * ring.cyclesPerSecond(), 20.0e-6) << drift << " " << block << ": ppm per second";
    }
}

// The JACK bridge's cushion: one period and one device cycle of 256 frames. The loop that
// follows it holds the ring through the drifts of real clocks and beyond, neither running dry
// nor overflowing, for half an hour.
TEST (DriftCorrection, ASmallCushionHoldsThroughTheDrifts)
{
    constexpr double cushion = 520.0;

    for (const auto drift : { 50.0e-6, -50.0e-6, 200.0e-6, -200.0e-6, 1000.0e-6, -1000.0e-6 })
    {
        DriftingRing ring { 48000.0, 48000.0, drift, 256, 256 };
        ring.fill = cushion;
        ring.loop.followCushion (cushion);
        auto largest = 0.0;

        for (auto c = 0; c < (int) (1800 * ring.cyclesPerSecond()); ++c)
        {
            ring.cycle();
            largest = std::max (largest, ring.fill);
        }

        EXPECT_EQ (ring.shortCycles, 0) << drift;
        EXPECT_LT (largest + 256, DriftingRing::capacity) << drift;
        EXPECT_NEAR (ring.loop.correction(), drift, 0.1 * std::abs (drift) + 10.0e-6) << drift;
    }
}

// The cushion moves: up at once, as after a run short that left the fill higher; down gliding,
// so that the ratio never steps and the fill follows the target down.
TEST (DriftCorrection, AMovedTargetIsHeldAndALoweredOneGlidedTo)
{
    DriftingRing ring { 48000.0, 48000.0, 200.0e-6, 256, 256 };
    ring.fill = 1000.0;
    ring.loop.followCushion (1000.0);
    for (auto c = 0; c < (int) (300 * ring.cyclesPerSecond()); ++c)
        ring.cycle();
    ASSERT_TRUE (ring.loop.holdsTarget());

    const auto target = ring.loop.targetFill();
    ring.fill += 256.0;
    ring.loop.moveTarget (256.0);
    for (auto c = 0; c < (int) (120 * ring.cyclesPerSecond()); ++c)
        ring.cycle();
    EXPECT_NEAR (ring.loop.targetFill(), target + 256.0, 64.0) << "the higher fill is the target";
    EXPECT_LT (std::abs (ring.loop.fillError()), 64.0) << "the higher fill stays";

    const auto raised = ring.loop.targetFill();
    ring.loop.moveTarget (-400.0);
    auto previous = ring.loop.correction(), largestStep = 0.0;
    for (auto c = 0; c < (int) (300 * ring.cyclesPerSecond()); ++c)
    {
        ring.cycle();
        largestStep = std::max (largestStep, std::abs (ring.loop.correction() - previous));
        previous = ring.loop.correction();
    }

    EXPECT_NEAR (ring.loop.targetFill(), raised - 400.0, 1.0e-6);
    EXPECT_LT (std::abs (ring.loop.fillError()), 64.0) << "the fill followed";
    EXPECT_LE (largestStep * ring.cyclesPerSecond(), 500.0e-6) << "ppm per second";
    EXPECT_EQ (ring.shortCycles, 0);
    EXPECT_NEAR (ring.loop.correction(), 200.0e-6, 30.0e-6);
}

// JACK's period changes while the bridge runs (PipeWire's quantum from 1024 frames to 256 or
// 128): the producer's blocks shrink, and the fill counted at the consumer's instant settles a
// few hundred samples lower with the clocks unchanged. A loop that chased its old target would
// run at its bound for seconds, a change of pitch; told of the change, it finds the target
// again and keeps the correction that held the clocks.
TEST (DriftCorrection, ABlockChangeMovesTheTargetNotThePitch)
{
    for (const auto& [drift, smallerBlock] :
         { std::pair { 0.0, 256 }, std::pair { 0.0, 128 }, std::pair { 200.0e-6, 128 }, std::pair { -500.0e-6, 256 } })
    {
        for (const auto toldOfTheChange : { true, false })
        {
            DriftingRing ring { 48000.0, 48000.0, drift, 1024, 256 };
            ring.fill = 1288.0; // one period of 1024 and one device cycle of 256
            ring.loop.followCushion (ring.fill);
            for (auto c = 0; c < (int) (600 * ring.cyclesPerSecond()); ++c)
                ring.cycle();
            ASSERT_NEAR (ring.loop.correction(), drift, 30.0e-6) << drift;

            ring.producerBlock = smallerBlock;
            if (toldOfTheChange)
                ring.loop.findTargetAgain();

            auto furthest = 0.0;
            for (auto c = 0; c < (int) (120 * ring.cyclesPerSecond()); ++c)
            {
                ring.cycle();
                furthest = std::max (furthest, std::abs (ring.loop.correction() - drift));
            }

            if (toldOfTheChange)
            {
                EXPECT_LT (furthest, 50.0e-6) << drift << " " << smallerBlock;
                EXPECT_EQ (ring.shortCycles, 0) << drift << " " << smallerBlock;
            }
            else
            {
                EXPECT_GT (furthest, 500.0e-6) << drift << " " << smallerBlock << ": the old target is chased";
            }
        }
    }
}

TEST (DriftCorrection, PrimingAgainKeepsWhatItLearnedOfTheClocks)
{
    DriftingRing ring { 44100.0, 48000.0, 500.0e-6 };
    for (auto c = 0; c < (int) (600 * ring.cyclesPerSecond()); ++c)
        ring.cycle();

    const auto learned = ring.loop.correction();
    ASSERT_NEAR (learned, 500.0e-6, 50.0e-6);

    ring.loop.restart();
    EXPECT_FALSE (ring.loop.holdsTarget());
    EXPECT_EQ (ring.loop.correction(), learned);
    EXPECT_NE (ring.cycle(), ring.nominalRatio()) << "the learned correction goes on while the new target settles";

    ring.loop.reset();
    EXPECT_EQ (ring.loop.correction(), 0.0);
    EXPECT_EQ (ring.cycle(), ring.nominalRatio());
}
} // namespace
