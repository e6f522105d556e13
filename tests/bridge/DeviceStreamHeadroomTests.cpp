// Both directions between a host and a device, driven block by block and cycle by cycle on a
// simulated clock, at every priming phase. As a direction starts delivering, its ring keeps
// room for one turn of the consumer and one block of the producer (the cushion still waiting),
// so that a block or a cycle a few milliseconds late never loses audio. Where one device cycle
// takes a large share of the ring (a host at 96 or 192 kHz, large blocks), what the producer
// wrote past the cushion before the first turn would otherwise stay in the ring for good.

#include "FromDeviceStream.h"
#include "InjectableClock.h"
#include "ToDeviceStream.h"
#include "TrimSmoother.h"
#include "VirtualDeviceFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace
{
std::atomic<int64_t> headroomClockNs { 0 };
int64_t headroomNowNs() noexcept
{
    return headroomClockNs.load();
}
int64_t headroomNowMs() noexcept
{
    return headroomClockNs.load() / 1000000;
}

// The host's rate and block; the device's buffer is the host's block, as the plug-ins ask for.
// A device cycle of 2048 frames at 96 kHz takes 4096 host samples: with the cushion on top that
// is more than a ring holds, so such a pairing is beyond the rings and not here.
struct Pairing
{
    double hostRate;
    int block;
};

const Pairing pairings[] { { 44100.0, 512 },  { 48000.0, 512 },  { 96000.0, 512 },
                           { 192000.0, 512 }, { 44100.0, 2048 }, { 48000.0, 2048 } };

// Every seventh turn of the consuming side comes this late (a busy machine wakes a thread a few
// milliseconds late), and the next one on time.
constexpr int64_t lateNs = 4000000;
constexpr int lateEvery = 7;
constexpr double simulatedSeconds = 3.0;
constexpr int phases = 8; // of the device's cycle against the host's first block

std::string nameOf (const Pairing& p, int phase)
{
    return std::to_string ((int) p.hostRate) + " Hz, blocks of " + std::to_string (p.block) + ", phase " + std::to_string (phase);
}

// Runs host blocks and device cycles in the order of their times for simulatedSeconds. The
// consumer's turns come late now and then; each call returns whether that turn may go ahead.
template <typename HostBlock, typename DeviceCycle>
void runSideBySide (const Pairing& p, int phase, bool hostConsumes, HostBlock hostBlock, DeviceCycle deviceCycle)
{
    const auto blockNs = (int64_t) std::llround (p.block * 1.0e9 / p.hostRate);
    const auto cycleNs = (int64_t) std::llround (p.block * 1.0e9 / VirtualDeviceFormat::sampleRate);
    const auto endNs = (int64_t) (simulatedSeconds * 1.0e9);

    // A clean start: the stream takes no earlier simulation's time for a stalled host.
    headroomClockNs = 1000000000;
    const auto startNs = headroomClockNs.load();
    int64_t blocks = 0, cycles = 0;

    const auto nextBlockNs = [&] {
        return startNs + blocks * blockNs + (hostConsumes && blocks % lateEvery == lateEvery - 1 ? lateNs : 0);
    };
    const auto nextCycleNs = [&] {
        return startNs + cycleNs * phase / phases + cycles * cycleNs
               + (! hostConsumes && cycles % lateEvery == lateEvery - 1 ? lateNs : 0);
    };

    while (std::min (nextBlockNs(), nextCycleNs()) - startNs < endNs)
    {
        if (nextBlockNs() <= nextCycleNs())
        {
            headroomClockNs = nextBlockNs();
            hostBlock();
            ++blocks;
        }
        else
        {
            headroomClockNs = nextCycleNs();
            deviceCycle();
            ++cycles;
        }
    }
}

class SimulatedClocks : public testing::Test
{
protected:
    SimulatedClocks()
    {
        streamClock.setSource (&headroomNowNs);
        stallClock.setSource (&headroomNowMs);
    }

    ~SimulatedClocks() override
    {
        streamClock.setSource (nullptr);
        stallClock.setSource (nullptr);
    }
};

using DeviceStreamHeadroom = SimulatedClocks;
} // namespace

TEST_F (DeviceStreamHeadroom, HostBlocksAlwaysFindRoomTowardsTheDevice)
{
    for (const auto& p : pairings)
    {
        for (auto phase = 0; phase < phases; ++phase)
        {
            SCOPED_TRACE (nameOf (p, phase));
            const auto ratio = p.hostRate / VirtualDeviceFormat::sampleRate;

            ToDeviceStream<1> stream;
            stream.prepare (p.block, ratio, 1.0 / ratio);
            TrimSmoother unity;
            unity.reset (p.hostRate);

            std::vector<float> block ((size_t) p.block, 0.25f), output ((size_t) p.block);
            const float* blocks[] { block.data() };
            float* outputs[] { output.data() };
            int dropped = 0, silentCycles = 0, deliveredCycles = 0;

            runSideBySide (
                p, phase, false,
                [&] {
                    dropped += stream.primed && stream.rings[0].availableToWrite() < (uint64_t) p.block ? 1 : 0;
                    stream.send (blocks, p.block, unity);
                },
                [&] {
                    const auto wasPrimed = stream.primed.load();
                    stream.deviceCycle (nullptr, 0, outputs, 1, p.block, ratio);
                    if (wasPrimed)
                        (output[(size_t) p.block - 1] == 0.0f ? silentCycles : deliveredCycles) += 1;
                });

            EXPECT_GT (deliveredCycles, 0);
            EXPECT_EQ (dropped, 0) << "host blocks that found the ring full";
            EXPECT_EQ (silentCycles, 0) << "device cycles that found the ring short";
        }
    }
}

TEST_F (DeviceStreamHeadroom, DeviceCyclesAlwaysFindRoomTowardsTheHost)
{
    for (const auto& p : pairings)
    {
        for (auto phase = 0; phase < phases; ++phase)
        {
            SCOPED_TRACE (nameOf (p, phase));
            const auto ratio = VirtualDeviceFormat::sampleRate / p.hostRate;

            FromDeviceStream<1> stream;
            stream.prepare (p.block, 1.0 / ratio, ratio);

            std::vector<float> input ((size_t) p.block, 0.25f);
            const float* inputs[] { input.data() };
            int dropped = 0, silentBlocks = 0, deliveredBlocks = 0;

            runSideBySide (
                p, phase, true,
                [&] {
                    if (stream.receive (p.block, ratio))
                        (stream.received()[0][p.block - 1] == 0.0f ? silentBlocks : deliveredBlocks) += 1;
                },
                [&] {
                    dropped += stream.primed && stream.rings[0].availableToWrite() < (uint64_t) p.block ? 1 : 0;
                    stream.deviceCycle (inputs, 1, nullptr, 0, p.block, 1.0 / ratio);
                });

            EXPECT_GT (deliveredBlocks, 0);
            EXPECT_EQ (dropped, 0) << "device cycles that found the ring full";
            EXPECT_EQ (silentBlocks, 0) << "host blocks that found the ring short";
        }
    }
}

namespace
{
// A host that stops sending for a while (its transport stopped, a bypass of its own), towards a
// device whose clock runs ppm fast, after the drift loop locked.
struct Pause
{
    double hostRate;
    double ppm;
    double seconds; // longer than the cushion lasts: the rings run dry
};

std::string nameOf (const Pause& p)
{
    return std::to_string ((int) p.hostRate) + " Hz, device " + std::to_string ((int) p.ppm) + " ppm, pause of "
           + std::to_string (p.seconds) + " s";
}

using HostPauseTowardsTheDevice = SimulatedClocks;
} // namespace

TEST_F (HostPauseTowardsTheDevice, TheDirectionFindsItsCushionAndItsPitchAsTheyWere)
{
    constexpr int block = 512;
    constexpr double lockSeconds = 120.0, afterSeconds = 30.0;

    for (const auto& p : { Pause { 48000.0, 0.0, 0.5 }, Pause { 44100.0, 200.0, 0.5 }, Pause { 44100.0, -200.0, 5.0 },
                           Pause { 96000.0, 1000.0, 2.0 } })
    {
        SCOPED_TRACE (nameOf (p));
        const auto ratio = p.hostRate / VirtualDeviceFormat::sampleRate;
        ToDeviceStream<1> stream;
        stream.prepare (block, ratio, 1.0 / ratio);
        TrimSmoother unity;
        unity.reset (p.hostRate);

        std::vector<float> input ((size_t) block, 0.25f), output ((size_t) block);
        const float* inputs[] { input.data() };
        float* outputs[] { output.data() };

        const auto blockNs = block * 1.0e9 / p.hostRate;
        const auto cycleNs = block * 1.0e9 / VirtualDeviceFormat::sampleRate / (1.0 + p.ppm * 1.0e-6);
        const auto startNs = 1000000000.0, pauseNs = startNs + lockSeconds * 1.0e9, resumeNs = pauseNs + p.seconds * 1.0e9;
        const auto endNs = resumeNs + afterSeconds * 1.0e9;
        int64_t blocks = 0, cycles = 0;
        double correctionBefore = 0.0, largestMove = 0.0;
        int silentCyclesOnceDelivering = 0;
        bool deliveringAgain = false;
        uint64_t fillTenSecondsOn = 0;

        while (true)
        {
            const auto blockAt = startNs + (double) blocks * blockNs;
            const auto cycleAt = startNs + cycleNs / 3.0 + (double) cycles * cycleNs;
            if (std::min (blockAt, cycleAt) >= endNs)
                break;

            if (blockAt <= cycleAt)
            {
                headroomClockNs = (int64_t) blockAt;
                ++blocks;
                if (blockAt < pauseNs || blockAt >= resumeNs)
                    stream.send (inputs, block, unity);
                continue;
            }

            headroomClockNs = (int64_t) cycleAt;
            ++cycles;
            stream.deviceCycle (nullptr, 0, outputs, 1, block, ratio);
            const auto silent = output[(size_t) block - 1] == 0.0f;

            if (cycleAt < pauseNs)
                correctionBefore = stream.driftCorrection().correction();
            else if (cycleAt >= resumeNs)
            {
                largestMove = std::max (largestMove, std::abs (stream.driftCorrection().correction() - correctionBefore));
                deliveringAgain = deliveringAgain || ! silent;
                silentCyclesOnceDelivering += deliveringAgain && silent ? 1 : 0;
                if (fillTenSecondsOn == 0 && cycleAt >= resumeNs + 10.0e9)
                    fillTenSecondsOn = stream.rings[0].availableToRead();
            }
        }

        EXPECT_NEAR (correctionBefore, -p.ppm * 1.0e-6, 20.0e-6) << "the loop locked before the pause";
        EXPECT_LT (largestMove, 30.0e-6) << "the correction after the pause, against the one before";
        EXPECT_EQ (silentCyclesOnceDelivering, 0) << "device cycles that found the rings short once delivering again";
        EXPECT_NEAR ((double) fillTenSecondsOn, (double) StreamRules::ringCapacity - StreamRules::primingFreeSlots, 1000.0)
            << "the cushion ten seconds on";
    }
}
