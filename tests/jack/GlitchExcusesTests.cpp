// The rule for glitches the environment made: each reported event excuses every glitch that
// starts within its window after it, and no other.
#include "GlitchExcuses.h"

#include <gtest/gtest.h>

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
