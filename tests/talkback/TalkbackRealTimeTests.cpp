/*
 * Covers what the processor must keep to on live audio threads. The first test steps host and
 * device in turn on the manual clock and counts allocations on both sides through trim ramps,
 * transport changes and renewed priming. The second lets the host, the device and an editor run at
 * the same time, so that unsynchronised access between them has a chance to show.
 */
#include "TalkbackFixture.h"

#include "AllocationCounter.h"
#include "BusyHost.h"

TEST_F (TalkbackFixture, NeitherTheHostNorTheDeviceSideAllocatesOnceRunning)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer owns the allocator in this build";

    struct Row
    {
        double rate;
        int block;
    };
    for (const auto& row : { Row { 44100.0, 64 }, Row { 44100.0, 512 }, Row { 48000.0, 512 }, Row { 48000.0, 2048 },
                             Row { 96000.0, 512 }, Row { 192000.0, 256 }, Row { 192000.0, 2048 } })
    {
        SCOPED_TRACE (juce::String (row.rate) + " Hz, " + juce::String (row.block));
        startCompanion (noise);
        hostSignal = noise;
        prepare (row.rate, row.block);
        runUntilPrimed (row.block);
        processBlocks (8, row.block);

        const auto blocks = 200;
        // The companion's recording grows inside the counted region, so its memory is set aside
        // first. It needs blocks * block samples converted to 48000, for example 13932 for 200
        // blocks of 64 at 44100, plus 8192 spare.
        companion->recorded.reserve (companion->recorded.size() + (size_t) (blocks * row.block * 48000.0 / row.rate) + 8192);
        juce::AudioBuffer<float> buffer (1, row.block);
        juce::MidiBuffer midi;

        int64_t allocations = 0;
        for (auto b = 0; b < blocks; ++b)
        {
            for (auto i = 0; i < row.block; ++i)
                buffer.setSample (0, i, noise (hostSamples++));

            // Created after the buffer is filled, so that only the trim request, the host block
            // and the device cycles are counted.
            const AllocationGuard guard;
            if (b % 40 == 0)
                processor->inTrimSmoothed.requestTarget (b % 80 == 0 ? -20.0f : 0.0f); // the editor's path, and a ramp
            // The transport changes every 25 blocks (stopped for 0 to 24, playing for 25 to 49),
            // which takes muting and priming into the counted region.
            playHead.playing = (b / 25) % 2 == 1;
            processor->processBlock (buffer, midi);
            timeline.advanceForHostBlock (row.block, row.rate);
            allocations += guard.count();
        }

        EXPECT_EQ (allocations, 0);
        // Without a connection the blocks would just pass through, and a count of zero would prove
        // little.
        EXPECT_TRUE (processor->deviceConnected);

        startOver();
    }
}

//==============================================================================
// Host and device on their own threads, the device on its real clock: the host changes
// block sizes, rates and transport, prepares and resets now and then, while an editor
// reads the processor and moves its trims.
TEST (TalkbackTwoThread, HostAndDeviceThreadsRunSideBySideStress)
{
    // Declared first, so the devices outlive the companion and the processor that use them.
    const CompanionDevices::RealClockDevices devices ({ "From BM Talkback", "To BM Talkback" });

    CompanionClient companion ("To BM Talkback", "From BM Talkback", 512, [] (juce::int64 i) { return 0.5f + noise (i) * 0.1f; });
    ASSERT_TRUE (companion.openError.isEmpty()) << companion.openError;

    auto processor = createPluginInstance<BrindlemoorTalkbackAudioProcessor>();
    ScriptedPlayHead playHead;
    processor->setPlayHead (&playHead);

    const BusyHost host { 11,     // seed
                          10,     // seconds
                          1,      // channel
                          1.0f,   // input gain
                          0.3f }; // heard above

    auto heardBlocks = 0;
    {
        // The inner scope ends the editor before the processor is destroyed, because its callback
        // holds a reference to processor.
        const EditorTicks editor ([&processor] (int tick) {
            const auto text = processor->statusMessage.get();
            const auto levels = processor->toDeviceLevelDb.load() + processor->fromDeviceLevelDb.load();
            const auto flags =
                processor->deviceConnected.load() + processor->autoMuted.load() + processor->bufferSizeIncompatible.load();
            juce::ignoreUnused (text, levels, flags);
            // The requested trims run from 0 to -29 dB in and 0 to -6 dB out, and change on each
            // tick, so new targets can arrive in the middle of a ramp.
            processor->inTrimSmoothed.requestTarget ((float) -(tick % 30));
            processor->outTrimSmoothed.requestTarget ((float) -(tick % 7));
        });
        heardBlocks = host.run (*processor, playHead);
    }

    EXPECT_TRUE (processor->deviceConnected) << processor->statusMessage.get();
    EXPECT_GT (heardBlocks, 100) << "the host heard the companion between the changes";
    // The processor still holds a pointer to playHead, which was declared later and would
    // otherwise be destroyed first.
    processor.reset(); // tears down while the device thread runs
}
