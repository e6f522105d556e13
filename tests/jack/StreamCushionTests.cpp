// How a stream's cushion follows the machine, on made-up shortfalls and server failures.
#include "StreamCushion.h"

#include <gtest/gtest.h>

namespace
{
constexpr int floorSamples = 520; // a 256-frame period and a 256-frame device cycle

// The main thread's look every 100 ms, from the start, with what the stream and server did.
struct Look
{
    double seconds;
    uint64_t shortSamples; // the stream's count so far
    bool serverFailed;
};

// Runs the looks in order, ticking every 100 ms in between without news, up to the last one
// and the given time after it; the cushion at the end.
int cushionAfter (StreamCushion& cushion, const std::vector<Look>& looks, double until)
{
    uint64_t shortSoFar = 0;
    size_t next = 0;

    for (int tick = 0; tick * 0.1 <= until + 1.0e-9; ++tick)
    {
        const auto now = tick * 0.1;
        auto failed = false;

        while (next < looks.size() && looks[next].seconds <= now + 1.0e-9)
        {
            shortSoFar = looks[next].shortSamples;
            failed = failed || looks[next].serverFailed;
            ++next;
        }

        cushion.update (shortSoFar, failed, now);
    }

    return cushion.samples();
}

struct CushionCase
{
    const char* name;
    std::vector<Look> looks;
    double until;
    int expected;
};

void PrintTo (const CushionCase& row, std::ostream* stream)
{
    *stream << row.name;
}

class StreamCushionFollows : public ::testing::TestWithParam<CushionCase>
{};

TEST_P (StreamCushionFollows, TheMachineAndNotTheServer)
{
    const auto& row = GetParam();
    StreamCushion cushion (floorSamples, 0);
    EXPECT_EQ (cushionAfter (cushion, row.looks, row.until), row.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, StreamCushionFollows,
    ::testing::Values (
        CushionCase { "StartsAtWhatTheBlocksNeed", {}, 5.0, floorSamples },
        // What the stream missed, once the shortfall is judged its own.
        CushionCase { "GrowsByWhatItMissed", { { 2.0, 300, false } }, 3.0, floorSamples + 300 },
        CushionCase { "NotBeforeTheServerHadItsSay", { { 2.0, 300, false } }, 2.3, floorSamples },
        CushionCase { "NotForAnXrunJustBefore", { { 1.8, 0, true }, { 2.0, 300, false } }, 3.0, floorSamples },
        CushionCase { "NotForAStallReportedLate", { { 2.0, 300, false }, { 2.3, 300, true } }, 3.0, floorSamples },
        CushionCase { "ButForOneLongAfterAnXrun", { { 0.5, 0, true }, { 2.0, 300, false } }, 3.0, floorSamples + 300 },
        CushionCase { "AGrowthIsCapped", { { 2.0, 100000, false } }, 3.0, floorSamples + StreamCushion::largestGrowth },
        CushionCase { "NeverBeyondTheLargest",
                      { { 1.0, 100000, false }, { 2.0, 200000, false }, { 3.0, 300000, false }, { 4.0, 400000, false } },
                      5.0,
                      StreamCushion::largestCushion },
        // A quarter of what stands above the floor after each clean half minute.
        CushionCase { "ShrinksAfterACleanStretch", { { 2.0, 1024, false } }, 2.5 + 30.0, floorSamples + 768 },
        CushionCase { "NotBeforeIt", { { 2.0, 1024, false } }, 2.5 + 29.0, floorSamples + 1024 },
        CushionCase { "NeverBelowTheFloor", { { 2.0, 8, false } }, 2.5 + 600.0, floorSamples }),
    [] (const ::testing::TestParamInfo<CushionCase>& row) { return std::string (row.param.name); });

TEST (StreamCushion, AFixedOneNeverMoves)
{
    StreamCushion cushion (floorSamples, 4000);
    EXPECT_EQ (cushionAfter (cushion, { { 2.0, 5000, false } }, 100.0), 4000);
    EXPECT_EQ (cushion.setFloor (6000), 0);
    EXPECT_EQ (cushion.samples(), 4000);
}

TEST (StreamCushion, ALongerPeriodRaisesTheFloorAndItAtOnce)
{
    StreamCushion cushion (floorSamples, 0);
    EXPECT_EQ (cushion.setFloor (1288), 1288 - floorSamples);
    EXPECT_EQ (cushion.samples(), 1288);
    EXPECT_EQ (cushion.setFloor (200), 0); // a shorter one leaves it to shrink
    EXPECT_EQ (cushion.samples(), 1288);
}

TEST (StreamCushion, KeepsItsLargestAndCountsItsGrowths)
{
    StreamCushion cushion (floorSamples, 0);
    cushionAfter (cushion, { { 2.0, 300, false }, { 10.0, 600, false } }, 200.0);
    EXPECT_EQ (cushion.growths(), 2);
    EXPECT_EQ (cushion.largest(), floorSamples + 600);
    EXPECT_LT (cushion.samples(), cushion.largest());
}
} // namespace
