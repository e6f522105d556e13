// A short drifting run of the duplex talkback without its drift loops, the device's clock
// far off so that faults come within a minute: each drift shows in the directions it must,
// and only there, and no drift shows nothing at all. What the measurement counts is what
// happened.

#include "DriftRun.h"

#include <gtest/gtest.h>

namespace
{
struct DriftRow
{
    const char* name;
    double hostRate, ppm;
    bool toDeviceDrops, toDeviceSilences, fromDeviceDrops, fromDeviceSilences;
};

std::ostream& operator<< (std::ostream& os, const DriftRow& row)
{
    return os << row.name;
}

class ShortDriftRun : public testing::TestWithParam<DriftRow>
{};

// 60 s of host time at 5000 ppm moves the clocks 14400 device frames apart: enough for the
// first fault in each direction, and no more than 29 blocks of faults in either.
TEST_P (ShortDriftRun, FaultsShowWhereTheDriftPutsThem)
{
    const auto& row = GetParam();
    const auto result = runDrift ({ row.hostRate, 512, row.ppm, 60.0, false });
    ASSERT_TRUE (result.error.isEmpty()) << result.error;

    // The processor's stall check reads the wall clock: a busy machine can stall the run
    // itself, and then the faults are not the drift's alone.
    if (result.receiveRestarts > 0)
        GTEST_SKIP() << "the machine stalled the run for more than 100 ms; the faults cannot be judged";

    const auto expectFaults = [] (int64_t count, bool expected, const char* what) {
        if (expected)
        {
            EXPECT_GE (count, 1) << what;
            EXPECT_LE (count, 29) << what;
        }
        else
            EXPECT_EQ (count, 0) << what;
    };

    expectFaults (result.toDevice->droppedBlocks, row.toDeviceDrops, "blocks dropped on the way to the device");
    expectFaults (result.toDevice->silentBlocks, row.toDeviceSilences, "silent device cycles");
    expectFaults (result.fromDevice->droppedBlocks, row.fromDeviceDrops, "device blocks dropped on the way to the host");
    expectFaults (result.fromDevice->silentBlocks, row.fromDeviceSilences, "silent host blocks");

    // Wrong samples only at the seams of those faults: a resampler that ran over a silent
    // block blends a few samples of it into the resumed stream. Out of step with its counting
    // position, it would go on glitching several times a second.
    const auto seamSamples = [] (const auto& faults) { return 4 * (faults.droppedBlocks + faults.silentBlocks); };
    EXPECT_LE (result.toDevice->glitches, seamSamples (*result.toDevice)) << "wrong samples on the way to the device";
    EXPECT_LE (result.fromDevice->glitches, seamSamples (*result.fromDevice)) << "wrong samples on the way to the host";
}

INSTANTIATE_TEST_SUITE_P (Drifts, ShortDriftRun,
                          // A fast device drains the host's ring and overfills its own; a slow one the other way round.
                          testing::Values (DriftRow { "noDriftAt44k1", 44100.0, 0.0, false, false, false, false },
                                           DriftRow { "noDriftAt48k", 48000.0, 0.0, false, false, false, false },
                                           DriftRow { "fastDeviceAt44k1", 44100.0, 5000.0, false, true, true, false },
                                           DriftRow { "slowDeviceAt44k1", 44100.0, -5000.0, true, false, false, true },
                                           DriftRow { "fastDeviceAt48k", 48000.0, 5000.0, false, true, true, false },
                                           DriftRow { "slowDeviceAt48k", 48000.0, -5000.0, true, false, false, true }),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
