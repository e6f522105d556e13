/*
 * Synthesises a steady tone, damages it at a known place, plays it to a ToneWatch in blocks and
 * checks how many glitches are reported, of which kind and when. Each table row brings a function
 * that edits the samples, and one test body serves all rows. Reports arrive through a callback and
 * are judged after finish(). A separate test plays a tone that breaks off early and expects
 * neither arming nor reports.
 */
#include "ToneWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Ten seconds of a steady tone, with one fault made at four seconds; the tone off its
// frequency by offsetPpm, as clocks that drift apart leave it.
struct Case
{
    const char* fault;
    double rate, hz;
    // Edits the samples in place and may change their number, so the test bounds its loop by the
    // edited vector.
    std::function<void (std::vector<float>&, int at)> make;
    int glitches;
    // Compared only when glitches is 1, so its value in the clean rows has no effect.
    ToneWatch::Kind kind;
    double offsetPpm = 0.0;
};

// GoogleTest finds this by argument type and uses it to name the row when a test fails.
void PrintTo (const Case& c, std::ostream* stream)
{
    *stream << c.fault << " at " << c.rate << " Hz, " << c.offsetPpm << " ppm off";
}

std::vector<float> tone (double rate, double hz, int count)
{
    std::vector<float> samples ((size_t) count);

    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = 0.25f * (float) std::sin (2.0 * pi * hz * i / rate);

    return samples;
}

// Closes the gap, so the tone goes on with a phase step: a 1000 Hz period at 48 kHz is 48 samples,
// so 256 dropped frames are 5 1/3 periods, a jump of a third. A whole number of periods would
// leave no jump at all.
void dropFrames (std::vector<float>& samples, int at, int count)
{
    samples.erase (samples.begin() + at, samples.begin() + at + count);
}

void repeatFrames (std::vector<float>& samples, int at, int count)
{
    // The copy is needed because a vector must not insert a range of its own elements. at must be
    // no less than count.
    const std::vector<float> copy (samples.begin() + at - count, samples.begin() + at);
    samples.insert (samples.begin() + at, copy.begin(), copy.end());
}

// The length stays the same, so the tone returns in its old phase and the rows expect a hole, not
// a phase jump.
void silence (std::vector<float>& samples, int at, int count)
{
    std::fill_n (samples.begin() + at, count, 0.0f);
}

class ToneWatchFaults : public ::testing::TestWithParam<Case>
{};

TEST_P (ToneWatchFaults, FindsEachFaultOnceWithItsKindAndTime)
{
    const auto c = GetParam();
    // Only the played tone is shifted; the watch below is still given c.hz. At 2000 ppm, 1000 Hz
    // is played as 1002 Hz.
    auto samples = tone (c.rate, c.hz * (1.0 + c.offsetPpm * 1.0e-6), (int) (10 * c.rate));
    const auto at = (int) (4 * c.rate);
    c.make (samples, at);

    std::vector<ToneWatch::Glitch> found;
    ToneWatch watch (c.hz, c.rate, [&] (const ToneWatch::Glitch& glitch) { found.push_back (glitch); });

    // Fed in device-sized blocks, each with its own time: sample i is heard at i / rate.
    for (size_t first = 0; first < samples.size(); first += 256)
    {
        const auto count = (int) std::min<size_t> (256, samples.size() - first);
        // Computed from the index, not summed, so rounding does not build up: index 256 at 48 kHz
        // gives 5333333 ns. The times run on evenly over dropped or repeated frames, which leaves
        // the fault visible in the samples alone.
        watch.add (samples.data() + first, count, (int64_t) std::llround ((double) first * 1.0e9 / c.rate));
    }

    watch.finish();

    ASSERT_TRUE (watch.isArmed());
    ASSERT_EQ ((int) found.size(), c.glitches);

    if (c.glitches == 1)
    {
        EXPECT_EQ (found[0].kind, c.kind);
        EXPECT_NEAR ((double) found[0].startNs / 1.0e9, 4.0, 0.011) << "within the window that holds the fault";
    }
}

const auto noFault = [] (std::vector<float>&, int) {};

INSTANTIATE_TEST_SUITE_P (
    Faults, ToneWatchFaults,
    ::testing::Values (
        Case { "clean", 48000.0, 1000.0, noFault, 0, ToneWatch::Kind::hole },
        Case { "clean", 44100.0, 500.0, noFault, 0, ToneWatch::Kind::hole },
        Case { "a dropped block", 48000.0, 1000.0, [] (auto& s, int at) { dropFrames (s, at, 256); }, 1,
               ToneWatch::Kind::phaseJump },
        Case { "a dropped block", 44100.0, 500.0, [] (auto& s, int at) { dropFrames (s, at, 256); }, 1,
               ToneWatch::Kind::phaseJump },
        Case { "a repeated block", 48000.0, 1000.0, [] (auto& s, int at) { repeatFrames (s, at, 512); }, 1,
               ToneWatch::Kind::phaseJump },
        Case { "a slip of 7 frames", 48000.0, 1000.0, [] (auto& s, int at) { dropFrames (s, at, 7); }, 1,
               ToneWatch::Kind::phaseJump },
        Case { "a silent block", 48000.0, 1000.0, [] (auto& s, int at) { silence (s, at, 512); }, 1, ToneWatch::Kind::hole },
        Case { "a partial hole", 44100.0, 500.0, [] (auto& s, int at) { silence (s, at, 300); }, 1, ToneWatch::Kind::hole },
        Case { "a second of silence", 48000.0, 1000.0, [] (auto& s, int at) { silence (s, at, 48000); }, 1,
               ToneWatch::Kind::hole },
        Case { "clean", 48000.0, 1000.0, noFault, 0, ToneWatch::Kind::hole, 2000.0 },
        Case { "clean", 44100.0, 500.0, noFault, 0, ToneWatch::Kind::hole, -2000.0 },
        Case { "a slip of 7 frames", 48000.0, 1000.0, [] (auto& s, int at) { dropFrames (s, at, 7); }, 1,
               ToneWatch::Kind::phaseJump, 1000.0 },
        Case { "a repeated block", 44100.0, 500.0, [] (auto& s, int at) { repeatFrames (s, at, 512); }, 1,
               ToneWatch::Kind::phaseJump, -1000.0 },
        Case { "a silent block", 48000.0, 1000.0, [] (auto& s, int at) { silence (s, at, 512); }, 1, ToneWatch::Kind::hole,
               -1000.0 }));

TEST (ToneWatch, CountsNothingBeforeTheToneIsSteady)
{
    // Silence, then a tone that starts and breaks off within its first second.
    std::vector<float> samples (48000, 0.0f);
    // The tone lasts 0.625 s, and the silence at sample 20000 leaves no unbroken stretch longer
    // than about 0.42 s.
    auto start = tone (48000.0, 1000.0, 30000);
    silence (start, 20000, 100);
    samples.insert (samples.end(), start.begin(), start.end());

    int glitches = 0;
    ToneWatch watch (1000.0, 48000.0, [&] (const ToneWatch::Glitch&) { ++glitches; });
    watch.add (samples.data(), (int) samples.size(), 0);
    watch.finish();

    EXPECT_FALSE (watch.isArmed());
    EXPECT_EQ (glitches, 0);
}
} // namespace
