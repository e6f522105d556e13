// The drift loops of the plug-in this program is built for, on the manual device clock: an
// hour with the device's clock 1000 ppm off loses, repeats and silences nothing once the
// loops lock, in every direction the plug-in carries; at matched clocks they change nothing.

#include "DriftRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct DriftCase
{
    const char* name;
    double hostRate, ppm;
};

std::ostream& operator<< (std::ostream& os, const DriftCase& row)
{
    return os << row.name;
}

void expectHeldThroughout (const std::optional<DirectionResult>& direction, const char* what)
{
    if (! direction.has_value())
        return;

    EXPECT_EQ (direction->droppedBlocks, 0) << what;
    EXPECT_EQ (direction->silentBlocks, 0) << what;
    EXPECT_EQ (direction->glitches, 0) << what;
    EXPECT_GE (direction->secondsToLock, 0.0) << what << ": never locked";
    EXPECT_LE (direction->secondsToLock, 120.0) << what << ": locked late";
}

class DriftLoopHour : public testing::TestWithParam<DriftCase>
{};

TEST_P (DriftLoopHour, NothingLostRepeatedOrSilenced)
{
    const auto& row = GetParam();
    const auto result = runDrift ({ row.hostRate, 512, row.ppm, 3600.0 });
    ASSERT_TRUE (result.error.isEmpty()) << result.error;
    EXPECT_EQ (result.receiveRestarts, 0);

    expectHeldThroughout (result.toDevice, "towards the device");
    expectHeldThroughout (result.fromDevice, "from the device");
}

INSTANTIATE_TEST_SUITE_P (Drifts, DriftLoopHour,
                          testing::Values (DriftCase { "fastDeviceAt44k1", 44100.0, 1000.0 },
                                           DriftCase { "slowDeviceAt44k1", 44100.0, -1000.0 },
                                           DriftCase { "fastDeviceAt48k", 48000.0, 1000.0 },
                                           DriftCase { "slowDeviceAt48k", 48000.0, -1000.0 }),
                          [] (const auto& row) { return std::string (row.param.name); });

// Ten minutes at matched clocks: with the loops, every sample in both directions is the one
// the fixed ratio gives.
TEST (DriftLoops, MatchedClocksChangeNoSample)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto corrected = runDrift ({ rate, 512, 0.0, 600.0, true });
        const auto fixed = runDrift ({ rate, 512, 0.0, 600.0, false });
        ASSERT_TRUE (corrected.error.isEmpty()) << corrected.error;

        for (const auto& [loop, ratio] :
             { std::pair { corrected.toDevice, fixed.toDevice }, std::pair { corrected.fromDevice, fixed.fromDevice } })
        {
            if (! loop.has_value())
                continue;

            EXPECT_EQ (loop->streamHash, ratio->streamHash) << rate;
            EXPECT_EQ (loop->finalCorrectionPpm, 0.0) << rate;
            EXPECT_EQ (loop->droppedBlocks + loop->silentBlocks + loop->glitches, 0) << rate;
        }
    }
}
} // namespace
