/*
 * Checks the parts of the audio bridge one by one, each against something worked out separately: a
 * table, the plain formula, or a JUCE object stepped alongside. Tests ending in TwoThread run a
 * second thread against the part and judge what the test's own thread sees. Random values come
 * from generators with fixed seeds, so a failing sequence can be repeated. The resampling tests
 * build on each other, from the number of inputs a pass takes, to a ring read by that number, to a
 * whole stream that a racing device thread fills.
 */
#include "BallisticFollower.h"
#include "BridgeLevels.h"
#include "CrossThreadRequest.h"
#include "FlusherLaunch.h"
#include "FromDeviceStream.h"
#include "InjectableClock.h"
#include "LockstepResamplers.h"
#include "ResamplingScratch.h"
#include "RingBufferT.h"
#include "SampleGuard.h"
#include "ShellCommandLog.h"
#include "StatusMessage.h"
#include "TrimSmoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

//==============================================================================
TEST (BallisticFollower, ReleasePerBlockFollowsTheHostRate)
{
    // In these rows the divisor is the rate over 8000 without its fraction, so 44100 gives 5, and
    // the coefficient is divisor / (divisor + 1).
    struct Row
    {
        double rate;
        int divisor;
        float coefficient;
    };
    for (const auto& row : { Row { 44100.0, 5, 5.0f / 6.0f }, Row { 48000.0, 6, 6.0f / 7.0f }, Row { 96000.0, 12, 12.0f / 13.0f },
                             Row { 192000.0, 24, 24.0f / 25.0f } })
    {
        BallisticFollower follower;
        follower.level = 0.5f;
        follower.prepare (row.rate);
        EXPECT_EQ (follower.divisor, row.divisor) << row.rate;
        EXPECT_FLOAT_EQ (follower.releaseCoefficient, row.coefficient) << row.rate;
        EXPECT_EQ (follower.level, 0.5f) << "the level survives preparation";

        // A lower peak pulls the level towards it: peak + coefficient * (level - peak). At 48000
        // Hz, 0.5 falls to 0.5 * 6/7 = 0.4286 on silence, then on a peak of 0.2 to 0.2 + 6/7 *
        // 0.2286 = 0.3959.
        EXPECT_FLOAT_EQ (follower.addPeak (0.0f), 0.5f * row.coefficient);
        EXPECT_FLOAT_EQ (follower.addPeak (0.2f), 0.2f + row.coefficient * (0.5f * row.coefficient - 0.2f));
        EXPECT_EQ (follower.addPeak (0.9f), 0.9f) << "a louder peak is taken at once";
    }
}

// A block the follower cannot measure (a NaN or an infinity in it) counts as a silent one: the
// meter never sticks at infinity or NaN.
TEST (BallisticFollower, NeverKeepsALevelThatIsNotFinite)
{
    for (const auto peak : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (peak);
        BallisticFollower follower;
        follower.prepare (48000.0);
        // Raises the level first, so that a peak counted as silence shows as one release step,
        // from 0.5 to about 0.4286, rather than as a sudden zero or a level that stands still.
        follower.addPeak (0.5f);

        EXPECT_FLOAT_EQ (follower.addPeak (peak), 0.5f * 6.0f / 7.0f);
        EXPECT_FLOAT_EQ (follower.addPeak (1.0f), 1.0f) << "a measurable block is measured again";
    }
}

TEST (SampleGuard, MakesEverySampleFiniteAndBoundedAndLeavesAudioAsItIs)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // Input and expected output. What is not finite becomes 0, finite values beyond 16 are held at
    // 16 with their sign, and the rest, the limits themselves included, come back unchanged.
    const std::vector<std::pair<float, float>> rows {
        { nan, 0.0f },        { -nan, 0.0f },       { inf, 0.0f },          { -inf, 0.0f },   { 1.0e38f, 16.0f },
        { -3.0e37f, -16.0f }, { 16.5f, 16.0f },     { -17.0f, -16.0f },     { 16.0f, 16.0f }, { -16.0f, -16.0f },
        { 0.5f, 0.5f },       { -0.999f, -0.999f }, { 1.0e-30f, 1.0e-30f }, { 0.0f, 0.0f },   { 15.99f, 15.99f },
    };

    // Every sample at every position of blocks of every length up to 19: the four-at-a-time
    // steps and the ones after them.
    for (auto length = 1; length < 20; ++length)
    {
        for (size_t first = 0; first < rows.size(); ++first)
        {
            // The table is rotated by first, so that each row meets each position in the block. It
            // has 15 rows: with first at 14, sample 1 wraps to row 0.
            std::vector<float> block ((size_t) length);
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = rows[(first + i) % rows.size()].first;

            SampleGuard::makeFiniteAndBounded (block.data(), length);

            for (size_t i = 0; i < block.size(); ++i)
                ASSERT_EQ (block[i], rows[(first + i) % rows.size()].second)
                    << "length " << length << ", sample " << i << " was " << rows[(first + i) % rows.size()].first;
        }
    }
}

TEST (BridgeLevels, TrimsBecomeGainsAndLevelsBecomeDecibels)
{
    struct GainRow
    {
        float db;
        float gain;
    };
    // The tolerance is a ten-thousandth of the gain, so small gains are judged as strictly as
    // large ones; the added 1e-9 serves the rows whose gain is 0.
    for (const auto& row : { GainRow { 0.0f, 1.0f }, GainRow { -30.0f, 0.0316228f }, GainRow { -6.0f, 0.501187f },
                             GainRow { -99.9f, 1.0116e-5f }, GainRow { -100.0f, 0.0f }, GainRow { -120.0f, 0.0f } })
        EXPECT_NEAR (BridgeLevels::dbToGain (row.db), row.gain, row.gain * 1e-4f + 1e-9f) << row.db;

    struct LevelRow
    {
        float level;
        double db;
    };
    // The rows close in on the floor: 1.1e-5 is still above it at -99.172 dB, 1e-5 lies on it, and
    // 1e-7 would be -140 dB but is held at -100.
    for (const auto& row :
         { LevelRow { 1.0f, 0.0 }, LevelRow { 0.5f, -6.0206 }, LevelRow { 2.0f, 6.0206 }, LevelRow { 1.1e-5f, -99.172 },
           LevelRow { 1e-5f, -100.0 }, LevelRow { 1e-7f, -100.0 }, LevelRow { 0.0f, -100.0 } })
        EXPECT_NEAR (BridgeLevels::gainToDb (row.level), row.db, 1e-3) << row.level;

    // The peak is a magnitude, so -0.7 beats 0.69. Only the given number of samples is looked at,
    // and an empty block gives 0.
    const float block[] = { 0.1f, -0.7f, 0.3f, 0.69f };
    EXPECT_EQ (BridgeLevels::peak (block, 4), 0.7f);
    EXPECT_EQ (BridgeLevels::peak (block, 1), 0.1f);
    EXPECT_EQ (BridgeLevels::peak (block, 0), 0.0f);
}

// Gains and levels must not move by a bit: a trim in dB is exactly 10^(dB/20) above the
// -100 dB floor and silence at or below it; a level is exactly 20·log10 of it in double
// precision, floored at -100 dB, whatever the sample (zero, negative, tiny, huge, NaN).
TEST (BridgeLevels, ConversionsAreExactlyTheDecibelFormulasAtEveryEdge)
{
    // The reference formulas, compared below without tolerance. Both conditions are false for NaN,
    // so a NaN trim gives gain 0 and a NaN level gives -100 dB. The factor 0.05f belongs to the
    // contract: dividing by 20 may round differently in the last bit.
    const auto gainOf = [] (float db) { return db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f; };
    const auto dbOf = [] (float level) { return level > 0.0f ? std::max (-100.0, 20.0 * std::log10 ((double) level)) : -100.0; };

    const auto infinity = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto floorDb = -100.0f;

    // nextafter gives the floats directly beside the floor: the one above still goes through the
    // power, while the floor and the one below give 0. At the other end, 800 dB is 10^40, too
    // large for a float, so both sides must give infinity.
    for (const auto db :
         { 0.0f, -0.0f, -0.1f, -6.0f, -30.0f, -99.9f, std::nextafter (floorDb, 0.0f), floorDb,
           std::nextafter (floorDb, -infinity), -120.0f, -infinity, 0.1f, 6.0f, 24.0f, 380.0f, 800.0f, infinity, nan })
        EXPECT_EQ (BridgeLevels::dbToGain (db), gainOf (db)) << db;

    for (const auto level : { 1.0f, 0.5f, 0.7f, 1e-5f, std::nextafter (1e-5f, 1.0f), std::nextafter (1e-5f, 0.0f), 1e-7f,
                              std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 0.0f, -0.0f, -0.5f,
                              -1e-30f, -infinity, 2.0f, 1000.0f, std::numeric_limits<float>::max(), infinity, nan })
        EXPECT_EQ (BridgeLevels::gainToDb (level), dbOf (level)) << level;

    // Through the floor, across the trim range and the values its ramps pass, and above 0 dB.
    for (auto step = 0; step <= 11300; ++step)
    {
        // Worked out from the step instead of adding 0.01 each time, so that rounding does not
        // pile up on the way from -101 dB to 12 dB.
        const auto db = -101.0f + 0.01f * (float) step;
        EXPECT_EQ (BridgeLevels::dbToGain (db), gainOf (db)) << db;
    }

    // Grows by one percent a step, from -120 dB, well under the floor, to about 12 dB.
    for (auto level = 1e-6f; level < 4.0f; level *= 1.01f)
        EXPECT_EQ (BridgeLevels::gainToDb (level), dbOf (level)) << level;
}

//==============================================================================
TEST (FlusherLaunch, CommandEscapesTheFolderForTheShell)
{
    struct Row
    {
        const char* folder;
        const char* program;
        const char* command;
    };
    // Each character that is special to the shell gets its own backslash, the program follows
    // after "/./", and the closing " &" puts it in the background so that the shell does not wait
    // for it.
    for (const auto& row :
         { Row { "/Library/Application Support/Brindlemoor", "BMtbFlush",
                 "/Library/Application\\ Support/Brindlemoor/./BMtbFlush &" },
           Row { "/usr/lib/brindlemoor", "BMsFlush", "/usr/lib/brindlemoor/./BMsFlush &" },
           Row { "/tmp/a$b'c\"d&e;f|g(h)", "BMtbFlush", "/tmp/a\\$b\\'c\\\"d\\&e\\;f\\|g\\(h\\)/./BMtbFlush &" },
           Row { "/tmp/x`y`*?[z]#~", "BMtbFlush", "/tmp/x\\`y\\`\\*\\?\\[z\\]\\#\\~/./BMtbFlush &" } })
        EXPECT_EQ (FlusherLaunch::command (row.folder, row.program), juce::String (row.command));
}

TEST (FlusherLaunch, ShellStartsTheProgramInAFolderWithSpacesAndSymbols)
{
    ShellCommandLog::runCommands (true);
    const auto root = juce::File::createTempFile ("flusher");
    const auto folder = root.getChildFile ("Application Support $HOME 'q' &; (x)");
    ASSERT_TRUE (folder.createDirectory());
    const auto marker = root.getChildFile ("ran");
    const auto program = folder.getChildFile ("BMtbFlush");
    // The script leaves the marker as proof that it ran. The line ending is given as "\n" because
    // a carriage return after "#!/bin/sh" would become part of the interpreter's name. The execute
    // permission has to be set separately afterwards.
    ASSERT_TRUE (program.replaceWithText ("#!/bin/sh\ntouch '" + marker.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (program.setExecutePermission (true));

    FlusherLaunch::launch (folder.getFullPathName(), "BMtbFlush");

    // The program runs in the background, so the marker may appear after launch has returned. The
    // wait ends as soon as it exists, at the latest after 100 sleeps of 50 ms, five seconds.
    for (auto waited = 0; waited < 100 && ! marker.exists(); ++waited)
        juce::Thread::sleep (50);

    EXPECT_TRUE (marker.exists());
    root.deleteRecursively();
}

//==============================================================================
TEST (StatusMessage, ReadersSeeWholeTextsWhileWritersChangeThemTwoThread)
{
    StatusMessage message;
    // The texts differ in content and in length, 440 and 550 characters, so a mixture of the two
    // would equal neither.
    const juce::String first = juce::String::repeatedString ("first text ", 40);
    const juce::String second = juce::String::repeatedString ("the second ", 50);
    std::atomic<bool> done { false };

    std::thread writer ([&] {
        // The last index, 199999, is odd, so the text that must remain at the end is second.
        for (auto i = 0; i < 200000; ++i)
            message.set (i % 2 == 0 ? first : second);
        done = true;
    });

    auto reads = 0;
    while (! done)
    {
        const auto text = message.get();
        // Empty is allowed for a read that comes before the first set.
        ASSERT_TRUE (text.isEmpty() || text == first || text == second);
        ++reads;
    }
    writer.join();

    EXPECT_GT (reads, 0);
    EXPECT_EQ (message.get(), second);
}

//==============================================================================
namespace
{
// The smoother the plain way: one next value and one gain per sample.
std::vector<float> trimSampleBySample (juce::SmoothedValue<float>& reference, const std::vector<float>& input)
{
    // The reference moves on by one step per sample and keeps its place between calls, so that
    // consecutive blocks continue the same ramp.
    std::vector<float> output;
    for (auto sample : input)
        output.push_back (sample * BridgeLevels::dbToGain (reference.getNextValue()));
    return output;
}
} // namespace

TEST (TrimSmoother, RampsLinearlyInDecibelsOverTenMilliseconds)
{
    struct Row
    {
        double rate;
        int rampSamples;
    };
    for (const auto& row : { Row { 48000.0, 480 }, Row { 44100.0, 441 }, Row { 96000.0, 960 } })
    {
        TrimSmoother trim;
        trim.reset (row.rate);
        // A target arrives in two steps: requestTarget publishes it, and takeRequestedTarget takes
        // it over on the side that calls apply. The block processed next starts the ramp.
        trim.requestTarget (-30.0f);
        trim.takeRequestedTarget();

        // With ones as input, each output sample is the gain applied to it. The 100 samples after
        // the ramp show that the gain then holds. Source and destination are the same memory, so
        // this also covers work in place.
        std::vector<float> block ((size_t) row.rampSamples + 100, 1.0f);
        trim.apply (block.data(), block.data(), (int) block.size());

        // Sample i already carries step i + 1. At 48000 Hz, sample 239 is therefore at -15 dB and
        // sample 479 at the full -30 dB. The small tolerance is for rounding while the ramp is
        // stepped; after it the gain must be exact.
        for (auto i = 0; i < row.rampSamples; ++i)
            ASSERT_NEAR (block[(size_t) i], BridgeLevels::dbToGain (-30.0f * (float) (i + 1) / (float) row.rampSamples), 2e-6f)
                << row.rate << " sample " << i;
        for (auto i = (size_t) row.rampSamples; i < block.size(); ++i)
            ASSERT_EQ (block[i], BridgeLevels::dbToGain (-30.0f)) << row.rate << " sample " << i;
    }
}

TEST (TrimSmoother, GivesExactlyTheSampleBySampleResultForAnyBlockSplit)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::uniform_int_distribution<int> blockSize (1, 700);
    std::uniform_real_distribution<float> target (-30.0f, 0.0f);

    TrimSmoother trim;
    juce::SmoothedValue<float> reference { 0.0f };
    trim.reset (48000.0);
    // The same 10 ms ramp as the smoother's, 480 samples at this rate; another length would make
    // the two part in the first block.
    reference.reset (48000.0, 0.01);

    for (auto block = 0; block < 400; ++block)
    {
        // A new target every third block, with blocks of 1 to 700 samples against a ramp of 480,
        // so that targets also change in the middle of a ramp and ramps end inside a block.
        if (block % 3 == 0)
        {
            const auto db = target (random);
            trim.requestTarget (db);
            reference.setTargetValue (db);
        }
        // Called for each block, also when nothing new was requested; that must not start the ramp
        // again.
        trim.takeRequestedTarget();

        std::vector<float> input ((size_t) blockSize (random));
        for (auto& s : input)
            s = sample (random);

        // The comparison is exact, so a faster way of computing a block must round just as the
        // single steps do.
        const auto expected = trimSampleBySample (reference, input);
        std::vector<float> output (input.size());
        trim.apply (input.data(), output.data(), (int) input.size());
        ASSERT_EQ (output, expected) << "block " << block;
    }
}

TEST (TrimSmoother, OneGainPerIndexForEveryChannel)
{
    TrimSmoother trim;
    trim.reset (48000.0);
    trim.requestTarget (-12.0f);
    trim.takeRequestedTarget();

    // The left channel holds ones, so its output is the gain itself, and the right must be -0.5
    // times that at the same index. If the ramp moved on once per channel, the right would carry
    // later gains. 600 samples cover the 480 of the ramp and some after it.
    std::vector<float> left (600, 1.0f), right (600, -0.5f);
    const float* sources[] = { left.data(), right.data() };
    std::vector<float> outLeft (600), outRight (600);
    float* destinations[] = { outLeft.data(), outRight.data() };
    trim.apply (sources, destinations, 2, 600);

    for (size_t i = 0; i < 600; ++i)
        ASSERT_EQ (outRight[i], -0.5f * outLeft[i]) << i;
    EXPECT_EQ (left[0], 1.0f) << "sources stay as they were";
}

TEST (TrimSmoother, TargetsPublishedFromAnotherThreadArriveWholeTwoThread)
{
    TrimSmoother trim;
    trim.reset (48000.0);
    std::atomic<bool> done { false };

    std::thread editor ([&] {
        for (auto i = 0; i < 20000; ++i)
            trim.requestTarget (i % 2 == 0 ? -30.0f : -6.0f);
        // A value not used before, so that finding it after the join shows the final request was
        // neither lost nor overtaken by an older one.
        trim.requestTarget (-18.0f);
        done = true;
    });

    std::vector<float> block (64, 1.0f);
    while (! done)
    {
        trim.takeRequestedTarget();
        const auto target = trim.getTargetValue();
        // 0 is the target before the first request has been taken; the others are the values the
        // editor thread sends.
        ASSERT_TRUE (target == 0.0f || target == -30.0f || target == -6.0f || target == -18.0f) << target;
        trim.apply (block.data(), block.data(), 64);
        // apply worked in place, so without new ones the gains would multiply from block to block
        // and the samples would shrink towards zero.
        std::fill (block.begin(), block.end(), 1.0f);
    }
    editor.join();

    trim.takeRequestedTarget();
    EXPECT_EQ (trim.getTargetValue(), -18.0f) << "the last target published is the one that stays";
}

//==============================================================================
TEST (ResamplingScratch, HoldsWhatTheResamplerTakesAtEveryRateAndState)
{
    std::mt19937 random (3);
    std::uniform_int_distribution<int> blockSize (1, 4096);

    // A ratio is the number of input samples per output sample: at 2.0 a block of 512 takes about
    // 1024. The list covers both directions of rate change and the plain 1.0.
    for (const auto ratio : { 48000.0 / 22050.0, 48000.0 / 44100.0, 1.0, 44100.0 / 48000.0, 2.0, 4.0, 8.0, 0.25 })
    {
        // Kept through all 300 calls, because the fraction of a sample left by one block decides
        // whether the next takes one input more or less.
        juce::LagrangeInterpolator interpolator;
        for (auto call = 0; call < 300; ++call)
        {
            const auto n = blockSize (random);
            // The input is exactly as long as the bound promises, so the bound has to hold for the
            // memory too and not only for the count.
            std::vector<float> input ((size_t) ScratchSizes::inputSamplesNeeded (n, ratio)), output ((size_t) n);
            const auto used = interpolator.process (ratio, input.data(), output.data(), n);
            ASSERT_LE (used, ScratchSizes::inputSamplesNeeded (n, ratio)) << ratio << " call " << call;
        }
    }
}

TEST (ResamplingScratch, ServesBlocksUpToTheLargestItWasPreparedFor)
{
    struct Row
    {
        int largest;
        double ratio;
        int block;
        bool served;
    };
    // The limit is on the block asked for, not on the inputs it takes: prepared for 8192 at ratio
    // 4.0, a block of 8192 is served and one of 8193 is not, just as at ratio 1.0.
    for (const auto& row : { Row { 8192, 1.0, 8192, true }, Row { 8192, 1.0, 8193, false }, Row { 8192, 4.0, 2048, true },
                             Row { 8192, 4.0, 8192, true }, Row { 8192, 4.0, 8193, false }, Row { 8192, 0.25, 8192, true },
                             Row { 16384, 1.0, 16384, true }, Row { 8192, 8.0, 8192, true } })
    {
        ResamplingScratch scratch;
        scratch.prepare (2, row.largest, row.ratio);
        EXPECT_EQ (scratch.fromRing.getNumChannels(), 2);
        EXPECT_EQ (scratch.serves (row.block, row.ratio), row.served) << row.largest << " " << row.ratio << " " << row.block;
    }

    ResamplingScratch prepared;
    prepared.prepare (1, 8192, 1.0);
    EXPECT_FALSE (prepared.serves (8192, 2.0)) << "a faster host than prepared for is not served";
    EXPECT_FALSE (ResamplingScratch().serves (1, 1.0)) << "nothing is served before preparation";
}

// The position replayed without interpolating against the interpolator itself: the same
// count for every ratio a direction may run at, corrected or not, from every position that
// blocks of any size leave behind.
TEST (ResamplerPosition, CountsWhatTheInterpolatorTakesAtEveryRatioAndPosition)
{
    std::mt19937 random (11);
    std::uniform_int_distribution<int> blockSize (1, 4096);
    std::uniform_real_distribution<double> correction (-2.0e-3, 2.0e-3);
    std::uniform_real_distribution<double> anyRatio (0.2, 5.0);

    std::vector<double> ratios { 1.0, 44100.0 / 48000.0, 48000.0 / 44100.0, 2.0, 0.5, 48000.0 / 88200.0, 192000.0 / 48000.0 };
    // The index stays within the seven ratios above although the list grows. Each is moved by up
    // to 0.2 percent either way.
    for (auto i = 0; i < 20; ++i)
        ratios.push_back (ratios[(size_t) i % 7] * (1.0 + correction (random)));
    for (auto i = 0; i < 20; ++i)
        ratios.push_back (anyRatio (random));

    // Sized once for the largest block at the highest ratio, 5.0, which is enough for the other
    // ratios. Its zeros do no harm, since only the number of inputs taken is compared.
    std::vector<float> input ((size_t) ScratchSizes::inputSamplesNeeded (4096, 5.0)), output (4096);

    for (const auto ratio : ratios)
    {
        // Both start afresh for each ratio and are then stepped with the same ratio and length.
        // One missed step would leave their fractions apart for the calls that follow.
        juce::LagrangeInterpolator interpolator;
        ResamplerPosition position;

        for (auto call = 0; call < 200; ++call)
        {
            const auto n = blockSize (random);
            const auto counted = position.advance (ratio, n);
            ASSERT_EQ (counted, interpolator.process (ratio, input.data(), output.data(), n)) << ratio << " call " << call;
        }
    }
}

// A ratio that changes from block to block, as the drift loop moves it, keeps the two together.
TEST (ResamplerPosition, FollowsTheInterpolatorAsTheRatioMoves)
{
    juce::LagrangeInterpolator interpolator;
    ResamplerPosition position;
    std::vector<float> input (2048), output (512);
    auto disagreements = 0;

    for (auto block = 0; block < 20000; ++block)
    {
        // Swings by 0.15 percent around the base ratio. The sine runs to about 20 radians over the
        // 20000 blocks, so the ratio rises and falls a little more than three times.
        const auto ratio = 44100.0 / 48000.0 * (1.0 + 1.5e-3 * std::sin (block * 0.001));
        // Both sides of the comparison are evaluated in each block, so both move on, and a
        // difference adds 1.
        disagreements += position.advance (ratio, 512) != interpolator.process (ratio, input.data(), output.data(), 512);
    }

    EXPECT_EQ (disagreements, 0);
}

TEST (LockstepResamplers, CountTakesWhatTheRealPassTakes)
{
    RingBufferT<float> ring;
    ring.resize (8192);
    std::vector<float> source (8192);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = std::sin ((float) i * 0.01f);

    for (const auto ratio : { 44100.0 / 48000.0, 48000.0 / 44100.0, 2.0, 0.5, 1.0 + 1.0e-3 })
    {
        // New objects for each ratio, and an emptied ring below, so that no fraction or sample is
        // carried over from the ratio before.
        LockstepResamplers<1> resamplers;
        juce::LagrangeInterpolator reference;
        ring.reset();
        // Enough for the ratio that takes most: five blocks of 512 at 2.0 use about 5120 samples.
        ring.write (source.data(), 6000);

        std::vector<float> taken (4096), output (512), expected (512);
        auto offset = 0;
        for (auto call = 0; call < 5; ++call)
        {
            // The count comes first and moves the position on; pull then takes just that many from
            // the ring. Both need the same ratio and length, or count and resampler drift apart.
            const auto needed = resamplers.countInputs (ratio, 512);
            ASSERT_TRUE (resamplers.pull (0, ring, needed, ratio, taken.data(), output.data(), 512));
            // The reference reads straight from the source, at the place the ring should have
            // reached. Equal outputs therefore show both that the right samples were taken and
            // that none was skipped between blocks.
            const auto used = reference.process (ratio, source.data() + offset, expected.data(), 512);
            ASSERT_EQ (needed, used) << ratio;
            ASSERT_EQ (output, expected) << ratio;
            offset += used;
        }
        EXPECT_EQ (ring.availableToRead(), (uint64_t) (6000 - offset));
    }
}

TEST (LockstepResamplers, TooLittleInTheRingTakesNothingPlaysSilenceAndKeepsTheCountInStep)
{
    RingBufferT<float> ring;
    ring.resize (8192);
    std::vector<float> samples (100, 0.5f);
    ring.write (samples.data(), 100);

    LockstepResamplers<1> resamplers;
    // The 7 and the 9 are marks: an output that was merely left alone would still show 9, so zeros
    // prove that silence was written.
    std::vector<float> taken (1200, 7.0f), output (512, 9.0f);
    const double ratio = 44100.0 / 48000.0;

    // 512 outputs at this ratio take about 470 inputs, far more than the 100 waiting. The refused
    // pull must leave those in the ring, yet the position has already moved on, so the resampler
    // has to follow it.
    const auto needed = resamplers.countInputs (ratio, 512);
    EXPECT_FALSE (resamplers.pull (0, ring, needed, ratio, taken.data(), output.data(), 512));
    EXPECT_EQ (ring.availableToRead(), 100u);
    EXPECT_EQ (output, std::vector<float> (512, 0.0f));

    // Block after block, the count and the real pass still take the same number of inputs
    // (out of step, they would disagree by one now and then).
    std::vector<float> input (1200, 0.25f), resampled (512);
    int disagreements = 0;
    for (int block = 0; block < 200; ++block)
    {
        // Steps the two halves directly, without the ring, starting from wherever the refused pull
        // left them.
        const auto counted = resamplers.position.advance (ratio, 512);
        const auto consumed = resamplers.resamplers[0].process (ratio, input.data(), resampled.data(), 512);
        disagreements += counted != consumed;
    }
    EXPECT_EQ (disagreements, 0);
}

//==============================================================================
TEST (RingDiscard, ConsumerEmptiesTheRingWithoutTouchingTheProducersIndex)
{
    RingBufferT<float> ring;
    ring.resize (8192);
    std::vector<float> block (3000, 1.0f), back (3000, 0.0f);
    ring.write (block.data(), 3000);
    // Leaves 2000 samples waiting, with the writer at 3000 and the reader at 1000, so that
    // discarding differs from setting both back to the start.
    ring.read (back.data(), 1000);

    // Brings the reader up to the writer. The writer's index belongs to the producer, which may be
    // writing at this moment.
    ring.discardAll();
    EXPECT_EQ (ring.availableToRead(), 0u);
    EXPECT_EQ (ring.availableToWrite(), 8192u);

    std::vector<float> next (10, 2.0f);
    ring.write (next.data(), 10);
    // A reader left behind would find the old ones here instead of the twos.
    ring.read (back.data(), 10);
    EXPECT_EQ (back[0], 2.0f) << "writing goes on where the producer was";
}

TEST (RingDiscard, ProducerAndDiscardingConsumerRunSideBySideTwoThread)
{
    RingBufferT<float> ring;
    ring.resize (8192);
    std::atomic<bool> done { false };

    std::thread producer ([&] {
        std::vector<float> block (512);
        for (auto i = 0; i < 100000; ++i)
        {
            // One value fills a whole block, so a read that mixes two blocks shows as two values.
            std::fill (block.begin(), block.end(), (float) (i % 1000));
            ring.write (block.data(), 512);
        }
        done = true;
    });

    std::vector<float> back (512);
    // Discards on every seventh round and otherwise reads only when a whole block waits. The 8192
    // slots hold exactly 16 blocks of 512 and both sides move by whole blocks, so a read starts
    // where a block starts.
    for (auto i = 0; ! done; ++i)
    {
        if (i % 7 == 0)
            ring.discardAll();
        else if (ring.availableToRead() >= 512)
        {
            ring.read (back.data(), 512);
            ASSERT_TRUE (std::all_of (back.begin(), back.end(), [&] (float s) { return s == back[0]; })) << "blocks arrive whole";
        }
    }
    producer.join();
}

//==============================================================================
namespace
{
// Global because the clock takes a plain function, which cannot carry state of its own, and atomic
// so that either thread may ask for the time.
std::atomic<int64_t> simulatedMs { 0 };
int64_t simulatedNowMs() noexcept
{
    return simulatedMs.load();
}
} // namespace

// The host stalls again and again, so that the receive side starts over from empty rings,
// while the device side fills them as fast as it can. Whenever the host finds the direction
// primed again, the cushion it primes on is waiting: never a count taken before the rings
// were emptied.
TEST (FromDeviceStream, PrimesAgainAfterAStalledHostOnlyWithItsCushionWaitingTwoThread)
{
    // The clock is shared by the whole program, so its source is set before the device thread
    // starts and put back at the end of the test.
    stallClock.setSource (&simulatedNowMs);
    FromDeviceStream<1> stream;
    stream.prepare (8192, 1.0, 1.0);
    std::atomic<bool> done { false };

    std::thread device ([&] {
        std::vector<float> input (512, 0.25f);
        const float* inputs[] { input.data() };
        while (! done)
        {
            stream.deviceCycle (inputs, 1, nullptr, 0, 512, 1.0);

            // A microsecond between cycles: fast enough to race the host, slow enough that
            // what the host finds after a take tells what was there before it.
            const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds (1);
            while (std::chrono::steady_clock::now() < next)
            {}
        }
    });

    // The number of samples that must wait before the direction may count as primed: the ring's
    // capacity less the slots priming leaves free.
    constexpr auto cushion = (uint64_t) StreamRules::ringCapacity - StreamRules::primingFreeSlots;
    auto restarts = 0, primedThin = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (2);

    while (std::chrono::steady_clock::now() < end)
    {
        simulatedMs += 1000; // a stall: this block starts the receive side over
        stream.receive (512, 1.0);
        ++restarts;

        // Blocks of no samples let the stream prime without taking anything from the rings. Time
        // moves by 1 ms a try, far less than the stall above, and the limit on tries keeps the
        // test from hanging if priming never comes.
        for (auto wait = 0; wait < 100000 && ! stream.primed; ++wait)
        {
            simulatedMs += 1;
            stream.receive (0, 1.0);
        }

        // What the host takes at its next block. Had the cushion been waiting, the rings hold at
        // least the cushion less this block afterwards: the device side only adds.
        if (stream.primed && stream.receive (512, 1.0) && stream.rings[0].availableToRead() + 512 < cushion)
            ++primedThin;
    }

    // The thread is joined before the clock's source changes and before the stream it uses goes
    // away.
    done = true;
    device.join();
    stallClock.setSource (nullptr);
    EXPECT_EQ (primedThin, 0) << "of " << restarts << " restarts primed on a ring emptied under the count";
}

TEST (CrossThreadRequest, EachRaiseIsTakenOnce)
{
    // A flag, not a counter: two raises before a take merge into one, and taking clears it.
    CrossThreadRequest request;
    EXPECT_FALSE (request.take());
    request.raise();
    request.raise();
    EXPECT_TRUE (request.take());
    EXPECT_FALSE (request.take());
}
