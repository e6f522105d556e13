/*
 * Checks the talkback processor from both ends: processBlock() output is what the host hears, and
 * companion->recorded is what went out through the virtual device. Most tests start the companion,
 * prepare, run until both rings are primed and then disturb one thing, such as block size,
 * transport, trim or device. Signals are chosen so that a fault shows in the samples: noise for
 * exact matches, ramp for lost or repeated samples, constants for gains. Tests that loop over rows
 * reuse one fixture object, so startOver() ends each row before the next one calls
 * startCompanion() and prepare() again.
 */
#include "TalkbackFixture.h"

#include "BridgeLevels.h"
#include "FlusherLaunch.h"
#include "VirtualDevices.h"

#include <cmath>
#include <optional>
#include <thread>

namespace
{
// Where in `actual` a stream starts that equals `source` (from sourceStart on, zeros before
// index 0) through a freshly reset Lagrange resampler at `ratio`, for `count` samples.
std::optional<size_t> findResampledStream (const std::vector<float>& actual, const std::function<float (juce::int64)>& source,
                                           juce::int64 sourceStart, double ratio, size_t count)
{
    // The 8 extra samples keep the interpolator inside the input when count * ratio is cut to a
    // whole number.
    std::vector<float> input ((size_t) (count * ratio) + 8);
    for (size_t i = 0; i < input.size(); ++i)
    {
        // A negative sourceStart models silence that was already in the ring: with -3 the input is
        // three zeros, then source (0), source (1) and so on.
        const auto index = sourceStart + (juce::int64) i;
        input[i] = index < 0 ? 0.0f : source (index);
    }

    std::vector<float> expected (count);
    // A new interpolator has no history, so the reference matches only a stream whose resampler
    // also began from its reset state.
    juce::LagrangeInterpolator reference;
    reference.process (ratio, input.data(), expected.data(), (int) count);

    // The comparison is exact, with no tolerance, and the first match wins. If count exceeds the
    // size of actual, the loop never runs and the result is nullopt.
    for (size_t start = 0; start + count <= actual.size(); ++start)
        if (std::equal (expected.begin(), expected.end(), actual.begin() + (std::ptrdiff_t) start))
            return start;

    return std::nullopt;
}

// Returns samples.size() when everything is zero, so callers can also use the result to prove
// silence over a whole range.
size_t firstNonZero (const std::vector<float>& samples)
{
    return (size_t) (std::find_if (samples.begin(), samples.end(), [] (float s) { return s != 0.0f; }) - samples.begin());
}

// Every step between neighbours of a ramp lies near the expected one (away from where the
// ramp falls back and the resampler rings): nothing dropped, repeated or silent.
void expectSteadyRamp (const std::vector<float>& samples, size_t from, float expectedStep, const char* what)
{
    // A failed ASSERT leaves only this helper, not the calling test. The check demands more than
    // 1000 samples after from, so that an almost empty recording cannot pass.
    ASSERT_LT (from + 1000, samples.size()) << what;
    size_t lastFallBack = 0;
    for (size_t i = from + 1; i < samples.size(); ++i)
    {
        // The ramp peaks at about 0.901, so this keeps moving the mark through the last 5100 or so
        // source samples before the fall. Checking resumes 64 samples after the last value above
        // 0.85, which jumps over the fall and the ringing behind it. As the mark starts at 0,
        // indices below 64 are not checked either.
        if (samples[i - 1] > 0.85f)
            lastFallBack = i;
        if (i - lastFallBack < 64)
            continue;

        // Half the expected step is allowed either way, which leaves room for rounding and
        // resampling but not for a fault: a repeated sample gives a step of about 0, a dropped one
        // about twice the expected step.
        const auto step = samples[i] - samples[i - 1];
        ASSERT_TRUE (step > expectedStep * 0.5f && step < expectedStep * 1.5f)
            << what << ": step " << step << " at " << i << " of " << samples.size() << " expected " << expectedStep << " from "
            << from << " values " << samples[i - 2] << " " << samples[i - 1] << " " << samples[i] << " " << samples[i + 1];
    }
}
} // namespace

//==============================================================================
TEST_F (TalkbackFixture, SilentUntilPrimedThenTheRingsThroughTheResampler)
{
    startCompanion (noise);
    // The offset of 1000000 gives the host a different stretch of noise from the companion's, so a
    // match in one direction cannot come from the other direction's audio.
    hostSignal = [] (juce::int64 i) { return noise (i + 1000000); };
    prepare (48000.0, 512);
    ASSERT_TRUE (processor->deviceConnected) << processor->statusMessage.get();

    const auto heard = processBlocks (60, 512);

    // The device writes 512 per cycle once the host runs; it primes at 6144 waiting.
    const auto firstHeard = firstNonZero (heard);
    EXPECT_GE (firstHeard, 12u * 512u);

    // From there on the host hears the companion's signal through a fresh resampler.
    bool found = false;
    // The companion's position at priming is not known beforehand, so starts are tried from 2048
    // samples of leading silence up to sample 8191. A 64-sample match finds a candidate, then the
    // whole rest of heard must match. That second search can start no later than *at, because its
    // count is heard.size() - *at, so equality with at means nothing deviates up to the end. The
    // match may begin two samples before the first non-zero one, as a fresh resampler can open
    // with zeros.
    for (juce::int64 start = -2048; start < 8192 && ! found; ++start)
        if (auto at = findResampledStream (heard, noise, start, 1.0, 64))
            found = *at >= firstHeard - 2 && findResampledStream (heard, noise, start, 1.0, heard.size() - *at) == at;
    EXPECT_TRUE (found) << "the host's output is the device's input through the resampler";

    // And the companion hears the host's input, from the first block on, the same way.
    const auto sent = findResampledStream (
        companion->recorded, [] (juce::int64 i) { return noise (i + 1000000); }, 0, 1.0, 8192);
    ASSERT_TRUE (sent.has_value());
    EXPECT_GE (*sent, 12u * 512u);
    // The prefix ends just before the match, so a result equal to its length means that all of it
    // is zero.
    EXPECT_EQ (
        firstNonZero (std::vector<float> (companion->recorded.begin(), companion->recorded.begin() + (std::ptrdiff_t) *sent)),
        *sent)
        << "silence on the device until the send side primed";
}

// A clock or ratio error would slowly drain or overfill a ring, which a short run would not show.
// Twenty seconds of a ramp in both directions brings it out as a wrong step.
TEST_F (TalkbackFixture, SampleCountsBalanceOverManyBlocksAtEveryHostRate)
{
    struct Row
    {
        double rate;
        int block;
    };
    for (const auto& row : { Row { 44100.0, 512 }, Row { 96000.0, 512 }, Row { 48000.0, 256 }, Row { 88200.0, 1024 },
                             Row { 192000.0, 256 }, Row { 22050.0, 128 } })
    {
        SCOPED_TRACE (row.rate);
        startCompanion (ramp);
        hostSignal = ramp;
        prepare (row.rate, row.block);
        ASSERT_TRUE (processor->deviceConnected) << processor->statusMessage.get();

        const auto blocks = (int) (20.0 * row.rate / row.block); // twenty seconds
        const auto heard = processBlocks (blocks, row.block);

        // After two seconds of settling (large blocks may overfill a ring once as it primes),
        // nothing is lost or repeated in either direction.
        const auto hostFrom = firstNonZero (heard) + (size_t) (2.0 * row.rate);
        // The ramp rises 1.0e-5 per source sample, so the step scales with the source rate over
        // the receiving rate. At a host rate of 96000 the host hears 0.5e-5 per sample, and the
        // device gets 2.0e-5.
        expectSteadyRamp (heard, hostFrom, 1.0e-5f * 48000.0f / (float) row.rate, "heard by the host");
        const auto deviceFrom = firstNonZero (companion->recorded) + 2 * 48000;
        expectSteadyRamp (companion->recorded, deviceFrom, 1.0e-5f * (float) row.rate / 48000.0f, "sent to the device");

        startOver();
    }
}

// The rows build on one another without startOver(): 512 goes to 256, then 100, then 1024. Each
// one therefore changes the size of a running, primed processor.
TEST_F (TalkbackFixture, BlockSizeChangePassesOneBlockThroughAndPrimesAgain)
{
    startCompanion (ramp);
    hostSignal = noise;
    prepare (48000.0, 512);
    runUntilPrimed (512);
    EXPECT_EQ (deviceBufferSize(), 512);

    struct Row
    {
        int block;
        bool incompatible;
    };
    for (const auto& row : { Row { 256, false }, Row { 100, true }, Row { 1024, false } })
    {
        SCOPED_TRACE (row.block);
        juce::AudioBuffer<float> changed (1, row.block);
        for (auto i = 0; i < row.block; ++i)
            changed.setSample (0, i, noise (i));
        juce::MidiBuffer midi;
        // Called directly instead of through processBlock(), so that the primed flags can be read
        // before device cycles run, and so that the block's content stays noise (0) onwards
        // without advancing hostSamples.
        processor->processBlock (changed, midi);
        for (auto i = 0; i < row.block; ++i)
            ASSERT_EQ (changed.getSample (0, i), noise (i)) << "the block that changes the size passes untouched";

        EXPECT_FALSE (processor->fromDevicePrimed);
        EXPECT_FALSE (processor->toDevicePrimed);
        timeline.advanceForHostBlock (row.block, hostRate);
        EXPECT_EQ (processor->currentBlockSize, row.block);
        EXPECT_EQ (processor->bufferSizeIncompatible.load(), row.incompatible);
        EXPECT_GE (deviceBufferSize(), row.block) << "the device buffer follows the host's block";
        EXPECT_TRUE (processor->deviceConnected);

        runUntilPrimed (row.block);
        // Two seconds of blocks are thrown away so that the rings settle, then about one second is
        // judged. The host rate equals the device rate here, so the step stays 1.0e-5.
        processBlocks (2 * 48000 / row.block, row.block);
        const auto heard = processBlocks (48000 / row.block, row.block);
        expectSteadyRamp (heard, 0, 1.0e-5f, "heard after priming again");
    }
}

TEST_F (TalkbackFixture, ZeroSampleBlocksChangeNothing)
{
    startCompanion (ramp);
    prepare (48000.0, 512);
    runUntilPrimed (512);

    processEmptyBlocks (1);

    EXPECT_EQ (processor->currentBlockSize, 512);
    EXPECT_EQ (deviceBufferSize(), 512);
    EXPECT_TRUE (processor->fromDevicePrimed);
    EXPECT_TRUE (processor->toDevicePrimed);
}

TEST_F (TalkbackFixture, BypassedBlocksOnlyFollowTheBlockSize)
{
    startCompanion (ramp);
    hostSignal = noise;
    prepare (48000.0, 512);
    runUntilPrimed (512);

    juce::AudioBuffer<float> block (1, 256);
    for (auto i = 0; i < 256; ++i)
        block.setSample (0, i, noise (i));
    juce::MidiBuffer midi;
    // No device cycles follow this call, so the new device buffer size and the cleared primed flag
    // come from the bypassed block itself.
    processor->processBlockBypassed (block, midi);

    EXPECT_EQ (processor->currentBlockSize, 256);
    EXPECT_EQ (deviceBufferSize(), 256);
    EXPECT_FALSE (processor->fromDevicePrimed);
    for (auto i = 0; i < 256; ++i)
        ASSERT_EQ (block.getSample (0, i), noise (i));
}

TEST_F (TalkbackFixture, BlocksTheScratchCannotServePassUntouched)
{
    using Row = UnpreparedBlockCase;
    // The first two numbers are what the host prepared for, the next two what it then runs, and
    // the last says whether the processor is expected to serve such blocks.
    for (const auto& row : { Row { 48000.0, 512, 48000.0, 16384, false },  // larger than prepared for
                             Row { 48000.0, 16384, 48000.0, 16384, true }, // prepared for it
                             Row { 48000.0, 2048, 11025.0, 4096, false },  // rate lowered without preparation
                             Row { 48000.0, 2048, 384000.0, 2048, true },  // the device side cannot serve it
                             Row { 192000.0, 2048, 192000.0, 2048, true }, Row { 384000.0, 8192, 384000.0, 8192, true } })
    {
        SCOPED_TRACE (row.describe());
        startCompanion (ramp);
        // The offset keeps the host's signal away from the silence heard before priming, so a
        // served block differs from its input even while the rings are still filling.
        hostSignal = [] (juce::int64 i) { return 0.25f + noise (i) * 0.1f; };
        prepareThenRunUnprepared (row);

        // This block is left unjudged, because a block that changes the size passes through in
        // both kinds of row.
        processBlock (row.block); // takes the new size
        for (auto b = 0; b < 8; ++b)
        {
            const auto firstSample = hostSamples;
            const auto out = processBlock (row.block);
            auto untouched = true;
            // Repeats the expression of hostSignal exactly, in the same float arithmetic, so ==
            // holds for an untouched sample.
            for (size_t i = 0; i < out.size(); ++i)
                untouched = untouched && out[i] == 0.25f + noise (firstSample + (juce::int64) i) * 0.1f;
            ASSERT_EQ (untouched, ! row.served) << "block " << b;
        }

        startOver();
    }
}

//==============================================================================
TEST_F (TalkbackFixture, MissingDeviceLeavesAudioUntouchedAndKeepsTheDeviceLayersText)
{
    CompanionDevices::uninstall (deviceNames);
    // Taken while the devices are gone, so that it describes the same failure that prepare() meets
    // next.
    const auto expectedText = CompanionDevices::failedOpeningText ("From BM Talkback", "To BM Talkback", 1);
    ASSERT_TRUE (expectedText.isNotEmpty());

    hostSignal = noise;
    prepare (48000.0, 512);
    EXPECT_FALSE (processor->deviceConnected);
    EXPECT_EQ (processor->statusMessage.get(), expectedText);

    // The devices return before any block runs. If processBlock() tried to reopen them it would
    // now succeed, and the check after the loop would fail.
    CompanionDevices::install (deviceNames);
    for (auto b = 0; b < 5; ++b)
    {
        const auto firstSample = hostSamples;
        const auto out = processBlock (512);
        for (auto i = 0; i < 512; ++i)
            ASSERT_EQ (out[(size_t) i], noise (firstSample + i));
    }
    EXPECT_FALSE (processor->deviceConnected) << "no retry until the host prepares again";

    prepare (48000.0, 512);
    EXPECT_TRUE (processor->deviceConnected);
    EXPECT_TRUE (processor->statusMessage.isEmpty());
}

// Losing just one of the two devices must end the whole connection: the device is closed, the
// message names the missing one, and the host's audio passes through from then on.
TEST_F (TalkbackFixture, DeviceErrorWhilePlayingDisconnectsAndLeavesAudioUntouched)
{
    startCompanion (ramp);
    hostSignal = noise;
    prepare (48000.0, 512);
    runUntilPrimed (512);

    VirtualDevices::uninstall ("To BM Talkback");
    processBlocks (2, 512); // the next cycles report the removal

    EXPECT_FALSE (processor->deviceConnected);
    EXPECT_TRUE (processor->statusMessage.get().contains ("To BM Talkback")) << processor->statusMessage.get();
    EXPECT_EQ (processor->deviceManager.getCurrentAudioDevice(), nullptr);

    const auto firstSample = hostSamples;
    const auto out = processBlock (512);
    for (auto i = 0; i < 512; ++i)
        ASSERT_EQ (out[(size_t) i], noise (firstSample + i));
}

//==============================================================================
TEST_F (TalkbackFixture, AutoMuteSilencesWhileTheTransportPlaysOrRecords)
{
    for (const auto& row : transportCases)
    {
        SCOPED_TRACE (row.name);
        // Both signals are centred on 0.5, about -6 dB. That leaves room above the -10 dB bound
        // for the unmuted rows, and an all-zero block can only come from muting.
        startCompanion ([] (juce::int64 i) { return 0.5f + noise (i) * 0.1f; });
        hostSignal = [] (juce::int64 i) { return 0.5f + noise (i) * 0.1f; };
        prepare (48000.0, 512);
        runUntilPrimed (512);
        processBlocks (4, 512);

        setTransport (row);

        // Device cycles are left out, so the flags and levels read below are those the host block
        // left behind. Muting clears both primed flags, so the rings have to fill again after the
        // transport stops.
        const auto out = processBlockOnly (512);
        const auto silent = std::all_of (out.begin(), out.end(), [] (float s) { return s == 0.0f; });

        EXPECT_EQ (silent, row.muted);
        EXPECT_EQ (processor->autoMuted.load(), row.muted);
        EXPECT_EQ (processor->toDevicePrimed.load(), ! row.muted);
        EXPECT_EQ (processor->fromDevicePrimed.load(), ! row.muted);
        if (row.muted)
        {
            EXPECT_EQ (processor->toDeviceLevelDb.load(), -60.0);
            EXPECT_EQ (processor->fromDeviceLevelDb.load(), -60.0);
        }
        else
        {
            EXPECT_GT (processor->toDeviceLevelDb.load(), -10.0);
            EXPECT_GT (processor->fromDeviceLevelDb.load(), -10.0);
        }

        startOver();
    }
}

//==============================================================================
TEST_F (TalkbackFixture, InputTrimOfMinus30DecibelsSendsAThirtiethOfFullScale)
{
    startCompanion (ramp);
    hostSignal = [] (juce::int64) { return 1.0f; };
    prepare (48000.0, 512);
    setParameter (ParameterIds::inTrim, -30.0f);
    prepare (48000.0, 512); // trims take parameter values at preparation
    runUntilPrimed (512);
    processBlocks (120, 512);

    const auto& sent = companion->recorded;
    // Only the last 4096 samples are checked, long after priming and any gain ramp. -30 dB is a
    // gain of 10^(-30 / 20) = 0.0316228, and the full-scale input makes the sent sample equal to
    // the gain.
    for (auto i = sent.size() - 4096; i < sent.size(); ++i)
        ASSERT_NEAR (sent[i], 0.0316228f, 2e-6f) << i;
    EXPECT_NEAR (processor->toDeviceLevelDb.load(), -30.0, 1e-3);
}

TEST_F (TalkbackFixture, TrimFromTheEditorRampsOverTenMillisecondsFromTheNextBlock)
{
    struct Row
    {
        double rate;
        int block;
        int rampSamples;
    };
    // Ten milliseconds is rate / 100 samples, for example 480 at 48000. Each block is longer than
    // its ramp, so one block shows both the ramp and the level it settles on.
    for (const auto& row : { Row { 48000.0, 512, 480 }, Row { 44100.0, 512, 441 }, Row { 96000.0, 1024, 960 } })
    {
        SCOPED_TRACE (row.rate);
        startCompanion ([] (juce::int64) { return 0.5f; });
        prepare (row.rate, row.block);
        runUntilPrimed (row.block);
        const auto steady = processBlock (row.block);
        ASSERT_NEAR (steady.back(), 0.5f, 1e-6f);

        processor->outTrimSmoothed.requestTarget (-30.0f);
        const auto out = processBlock (row.block);

        // The ramp is linear in decibels, not in gain, and the first sample has already moved one
        // step. Halfway at 48000 (i = 239) the trim is -15 dB, so 0.5 becomes about 0.089.
        for (auto i = 0; i < row.rampSamples; ++i)
            ASSERT_NEAR (out[(size_t) i], 0.5f * BridgeLevels::dbToGain (-30.0f * (float) (i + 1) / (float) row.rampSamples),
                         2e-6f)
                << i;
        for (auto i = row.rampSamples; i < row.block; ++i)
            ASSERT_NEAR (out[(size_t) i], 0.5f * 0.0316228f, 1e-6f) << i;

        startOver();
    }
}

TEST_F (TalkbackFixture, SilentInputLetsTheSentLevelFallBlockByBlockToTheFloor)
{
    struct Row
    {
        double rate;
        float coefficient;
        int blocksToFloor;
    };
    // The level is multiplied by the coefficient once per silent block. At 48000 that is 20 *
    // log10 (6/7) = -1.339 dB: 74 blocks give -99.1 dB, and the 75th would pass -100, so it reads
    // the floor of exactly -100.
    for (const auto& row :
         { Row { 48000.0, 6.0f / 7.0f, 75 }, Row { 44100.0, 5.0f / 6.0f, 64 }, Row { 96000.0, 12.0f / 13.0f, 144 } })
    {
        SCOPED_TRACE (row.rate);
        startCompanion (ramp);
        // The single peak is negative, so the meter must use absolute values to read 0 dB. From
        // sample 512 on the input is silent, and the fall begins with the second block.
        hostSignal = [] (juce::int64 i) { return i < 512 ? (i == 100 ? -1.0f : 0.25f) : 0.0f; };
        prepare (row.rate, 512);

        processBlock (512);
        EXPECT_EQ (processor->toDeviceLevelDb.load(), 0.0) << "a full-scale peak reads 0 dB at once";

        for (auto block = 1; block <= row.blocksToFloor; ++block)
        {
            processBlock (512);
            const auto expected = block < row.blocksToFloor ? 20.0 * block * std::log10 ((double) row.coefficient) : -100.0;
            ASSERT_NEAR (processor->toDeviceLevelDb.load(), expected, 1e-3) << "block " << block;
        }

        startOver();
    }
}

TEST_F (TalkbackFixture, PauseOfMoreThan100MsEmptiesTheReceiveRing)
{
    startCompanion (ramp);
    prepare (48000.0, 512);
    runUntilPrimed (512);
    const auto before = processBlocks (4, 512);
    // ramp() is never 0 (its lowest value is 0.001), so a zero sample in these tests means silence
    // from the processor.
    ASSERT_EQ (firstNonZero (before), 0u);

    CompanionDevices::pauseHost (150);
    const auto after = processBlocks (30, 512);

    // An emptied ring must fill to 6144 again; a kept one would prime at once.
    EXPECT_GE (firstNonZero (after), 12u * 512u);
    EXPECT_LT (firstNonZero (after), after.size());
}

TEST_F (TalkbackFixture, ResetEmptiesBothRingsAndPrimesAgain)
{
    startCompanion (ramp);
    hostSignal = [] (juce::int64) { return 0.5f; };
    prepare (48000.0, 512);
    runUntilPrimed (512);
    processBlocks (4, 512);
    const auto recordedBefore = companion->recorded.size();

    processor->reset();
    EXPECT_FALSE (processor->fromDevicePrimed);
    EXPECT_FALSE (processor->toDevicePrimed);

    const auto heard = processBlocks (40, 512);
    EXPECT_GE (firstNonZero (heard), 12u * 512u) << "the receive ring filled again from empty";

    const std::vector<float> sentAfter (companion->recorded.begin() + (std::ptrdiff_t) recordedBefore, companion->recorded.end());
    // Non-zero samples among the first 2048 recorded after the reset do not count as the send side
    // resuming. The search starts behind them, and 2048 is added back to make the index relative
    // to the reset.
    const auto resumed = firstNonZero (std::vector<float> (sentAfter.begin() + 2048, sentAfter.end())) + 2048;
    EXPECT_GE (resumed, 11u * 512u) << "the send ring filled again from empty";
    EXPECT_LT (resumed, sentAfter.size());
}

//==============================================================================
TEST_F (TalkbackFixture, SecondInstanceLeavesAudioUntouchedAndSaysWhy)
{
    startCompanion (ramp);
    prepare (48000.0, 512);
    ASSERT_TRUE (processor->onlyInstance);
    ASSERT_TRUE (processor->deviceConnected);

    expectSecondInstanceStandsAside ("Brindlemoor Talkback", 1);
}

// onlyInstance keeps the value found at creation, while the count behind it follows every
// construction and destruction. With the first destroyed, the duplicate still holds the count at
// one, so the third is refused too. The test never prepares, so no processor of the fixture's own
// is counted.
TEST_F (TalkbackFixture, OnlyTheFirstLiveInstanceWorksAndTheCountFollowsCreateAndDestroy)
{
    auto first = createProcessor();
    auto duplicate = createProcessor();
    EXPECT_TRUE (first->onlyInstance);
    EXPECT_FALSE (duplicate->onlyInstance);

    first.reset();
    EXPECT_FALSE (duplicate->onlyInstance) << "a duplicate never becomes active";
    auto third = createProcessor();
    EXPECT_FALSE (third->onlyInstance) << "the duplicate still counts";

    duplicate.reset();
    third.reset();
    EXPECT_TRUE (createProcessor()->onlyInstance) << "with all gone the next one is active";
}

TEST_F (TalkbackFixture, DestructionStartsTheFlusherOnceEvenWhenNeverPrepared)
{
    const auto expected = FlusherLaunch::command (BM_FLUSHER_DIR, "BMtbFlush").toStdString();
    // The 14 characters are the length of "/./BMtbFlush &"; the closing & makes the shell run the
    // command in the background.
    EXPECT_EQ (expected.substr (expected.size() - 14), "/./BMtbFlush &");

    expectDestructionRuns ({ expected });
}
