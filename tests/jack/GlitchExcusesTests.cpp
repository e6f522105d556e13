// The rule for glitches the environment made: each reported event excuses every glitch that
// starts within its window after it, and no other.
#include "GlitchExcuses.h"
#include "ToneTape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double window = 0.5;

struct ExcuseCase
{
    const char* name;
    std::vector<std::pair<double, double>> events; // each known between two times
    std::vector<double> glitches;
    std::vector<double> unexcused;
};

const ExcuseCase excuseCases[] = {
    { "NoEventExcusesNothing", {}, { 1.0, 2.0 }, { 1.0, 2.0 } },
    { "GlitchBeforeTheEvent", { { 10.0, 10.0 } }, { 9.9 }, { 9.9 } },
    { "EveryGlitchInsideTheWindow", { { 10.0, 10.0 } }, { 10.0, 10.01, 10.2, 10.5 }, {} },
    { "GlitchAfterTheWindow", { { 10.0, 10.0 } }, { 10.2, 10.51 }, { 10.51 } },
    { "EventKnownOnlyAsASpan", { { 10.0, 10.3 } }, { 9.99, 10.1, 10.8, 10.81 }, { 9.99, 10.81 } },
    { "TwoEventsEachTheirOwn", { { 10.0, 10.0 }, { 20.0, 20.0 } }, { 10.4, 15.0, 20.1, 20.6 }, { 15.0, 20.6 } },
};

class GlitchExcusesRule : public ::testing::TestWithParam<ExcuseCase>
{};

std::vector<GlitchExcuses::Glitch> at (const std::vector<double>& times)
{
    std::vector<GlitchExcuses::Glitch> glitches;
    for (auto time : times)
        glitches.push_back ({ time, "hole" });
    return glitches;
}
} // namespace

TEST_P (GlitchExcusesRule, ExcusesOnlyWhatStartsWithinAWindowAfterAnEvent)
{
    const auto& row = GetParam();
    GlitchExcuses excuses (window);
    for (auto [earliest, latest] : row.events)
        excuses.add (earliest, latest, "xrun");

    std::vector<double> left;
    for (auto& glitch : excuses.unexcused (at (row.glitches)))
        left.push_back (glitch.seconds);

    EXPECT_EQ (left, row.unexcused) << excuses.describe();
    EXPECT_EQ (excuses.events(), (int) row.events.size());
}

INSTANTIATE_TEST_SUITE_P (Timelines, GlitchExcusesRule, ::testing::ValuesIn (excuseCases),
                          [] (const ::testing::TestParamInfo<ExcuseCase>& row) { return std::string (row.param.name); });

// Audio takes a while from where the event happened to the recording: the window moves on by it.
TEST (GlitchExcuses, APathToTheRecordingMovesTheWindowOnByItsLength)
{
    GlitchExcuses excuses (window);
    excuses.add (10.0, 10.0, "stall");

    EXPECT_TRUE (excuses.unexcused (at ({ 10.0, 10.7 }), 0.2).empty());
    EXPECT_EQ (excuses.unexcused (at ({ 10.71 }), 0.2).size(), 1u);
}

// The whole judgement on a recording: a hole right after a reported stall is the environment's;
// 20.5 ms dropped three seconds later (the tone jumps by half a cycle), where nothing was
// reported, is the bridge's, and fails.
TEST (GlitchExcuses, ADropWhereNothingWasReportedIsFoundAndNotExcused)
{
    constexpr double rate = 48000.0, tone = 1000.0;
    std::vector<float> recording ((size_t) (10.0 * rate));
    for (size_t i = 0; i < recording.size(); ++i)
        recording[i] = 0.5f * (float) std::sin (2.0 * M_PI * tone * (double) i / rate);

    const auto sampleAt = [&recording] (double seconds) { return recording.begin() + (std::ptrdiff_t) (seconds * rate); };
    std::fill (sampleAt (4.0), sampleAt (4.02), 0.0f);
    recording.erase (sampleAt (7.0), sampleAt (7.0) + (std::ptrdiff_t) (0.02 * rate + rate / tone / 2));

    GlitchExcuses excuses (window);
    excuses.add (3.95, 4.0, "stall");
    const auto check = checkTone (recording, rate, tone);
    const auto left = excuses.unexcused (check.timed);

    EXPECT_EQ (check.glitches, 2) << check.glitchTimes;
    ASSERT_EQ (left.size(), 1u) << describe (left);
    EXPECT_NEAR (left[0].seconds, 7.0, 0.02);
}
