#include "ClickRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// A chain of known behaviour between the click's way out and its way back, run block by block
// for `seconds`, as a host runs it.
struct Chain
{
    const char* what;
    double rate;
    int block;
    int delay;                                  // samples from out to back
    float gain;                                 // on the way
    std::function<bool (int64_t sample)> loses; // samples the chain drops to silence
    std::vector<int64_t> roundTrips;            // expected, in order
    int64_t missed;
    int64_t lateBy = 0; // what a quieter chain may read late
};

void PrintTo (const Chain& chain, std::ostream* stream)
{
    *stream << chain.what;
}

class ClickRoundTripThrough : public testing::TestWithParam<Chain>
{};

TEST_P (ClickRoundTripThrough, TimesEachClickToTheSampleAndCountsTheLostOnes)
{
    const auto& chain = GetParam();
    ClickRoundTrip probe (chain.rate, 1.0);
    std::vector<float> line ((size_t) chain.delay + (size_t) chain.block, 0.0f); // a delay line, oldest first
    std::vector<float> out ((size_t) chain.block), back ((size_t) chain.block);
    std::vector<int64_t> measured;
    const auto total = (int64_t) (3.5 * chain.rate);

    for (int64_t first = 0; first < total; first += chain.block)
    {
        probe.write (out.data(), chain.block, first);

        for (int i = 0; i < chain.block; ++i)
        {
            line.push_back (chain.loses (first + i) ? 0.0f : chain.gain * out[(size_t) i]);
            back[(size_t) i] = line.front();
            line.erase (line.begin());
        }

        if (int64_t roundTrip = 0; probe.listen (back.data(), chain.block, first, roundTrip))
            measured.push_back (roundTrip);
    }

    ASSERT_EQ (measured.size(), chain.roundTrips.size());
    for (size_t i = 0; i < measured.size(); ++i)
    {
        EXPECT_GE (measured[i], chain.roundTrips[i]) << "click " << i;
        EXPECT_LE (measured[i], chain.roundTrips[i] + chain.lateBy) << "click " << i;
    }
    EXPECT_EQ (probe.missed(), chain.missed);
}

auto never = [] (int64_t) { return false; };

// The line holds delay + block samples, so what comes back is that much later than what left.
INSTANTIATE_TEST_SUITE_P (
    Chains, ClickRoundTripThrough,
    testing::Values (
        Chain {
            "a steady chain at 44.1 kHz in blocks of 512", 44100.0, 512, 13000, 1.0f, never, { 13512, 13512, 13512, 13512 }, 0 },
        Chain { "a quiet chain at 48 kHz in blocks of 256, -12 dB",
                48000.0,
                256,
                7000,
                0.25f,
                never,
                { 7256, 7256, 7256, 7256 },
                0,
                8 },
        Chain { "a chain that loses the second click",
                48000.0,
                256,
                7000,
                1.0f,
                [] (int64_t s) { return s >= 48000 && s < 48200; },
                { 7256, 7256, 7256 },
                1 }),
    [] (const auto& info) { return "Chain" + std::to_string (info.index); });

TEST (ClickRoundTrip, IgnoresAClickThatComesBackWhileNoneIsOnItsWay)
{
    ClickRoundTrip probe (48000.0, 1.0);
    std::vector<float> out (256), echo (256, 0.0f), stray (256, 0.0f);
    int64_t roundTrip = 0;
    stray[10] = 0.9f;

    EXPECT_FALSE (probe.listen (stray.data(), 256, 0, roundTrip)) << "nothing sent yet";

    probe.write (out.data(), 256, 48000); // a click leaves at each whole second
    std::copy (out.begin(), out.end(), echo.begin());
    ASSERT_TRUE (probe.listen (echo.data(), 256, 48256, roundTrip));
    EXPECT_EQ (roundTrip, 256);

    // Back once; the same click heard again (a device replaying its last audio) is not a second one.
    EXPECT_FALSE (probe.listen (stray.data(), 256, 48512, roundTrip));
    EXPECT_EQ (probe.missed(), 0);
}
} // namespace
