#include "TalkbackFixture.h"

#include "AllocationCounter.h"
#include "VirtualDevices.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

TEST_F (TalkbackFixture, NeitherTheHostNorTheDeviceSideAllocatesOnceRunning)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer owns the allocator in this build";

    struct Row { double rate; int block; };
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
        companion->recorded.reserve (companion->recorded.size() + (size_t) (blocks * row.block * 48000.0 / row.rate) + 8192);
        juce::AudioBuffer<float> buffer (1, row.block);
        juce::MidiBuffer midi;

        int64_t allocations = 0;
        for (auto b = 0; b < blocks; ++b)
        {
            for (auto i = 0; i < row.block; ++i)
                buffer.setSample (0, i, noise (hostSamples++));

            const AllocationGuard guard;
            if (b % 40 == 0)
                processor->inTrimSmoothed.requestTarget (b % 80 == 0 ? -20.0f : 0.0f); // the editor's path, and a ramp
            playHead.playing = (b / 25) % 2 == 1;
            processor->processBlock (buffer, midi);
            timeline.advanceForHostBlock (row.block, row.rate);
            allocations += guard.count();
        }

        EXPECT_EQ (allocations, 0);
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
    CompanionDevices::usePrivateNamespace();
    VirtualDevices::setManualClock (false);
    const juce::StringArray names { "From BM Talkback", "To BM Talkback" };
    CompanionDevices::install (names);

    {
        CompanionClient companion ("To BM Talkback", "From BM Talkback", 512, [] (juce::int64 i) { return 0.5f + noise (i) * 0.1f; });
        ASSERT_TRUE (companion.openError.isEmpty()) << companion.openError;

        auto processor = std::unique_ptr<BrindlemoorTalkbackAudioProcessor> (
            dynamic_cast<BrindlemoorTalkbackAudioProcessor*> (createPluginFilter()));
        ScriptedPlayHead playHead;
        processor->setPlayHead (&playHead);

        std::atomic<bool> running { true };
        std::thread editor ([&] {
            for (auto tick = 0; running; ++tick)
            {
                const auto text = processor->statusMessage.get();
                const auto levels = processor->toDeviceLevelDb.load() + processor->fromDeviceLevelDb.load();
                const auto flags = processor->deviceConnected.load() + processor->autoMuted.load() + processor->bufferSizeIncompatible.load();
                juce::ignoreUnused (text, levels, flags);
                processor->inTrimSmoothed.requestTarget ((float) -(tick % 30));
                processor->outTrimSmoothed.requestTarget ((float) -(tick % 7));
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

        std::mt19937 random (11);
        const double rates[] = { 44100.0, 48000.0, 96000.0 };
        const int blocks[] = { 128, 256, 512, 1024, 100 };
        auto rate = 48000.0;
        auto block = 512;
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);

        juce::AudioBuffer<float> buffer (1, 2048);
        juce::MidiBuffer midi;
        auto heardBlocks = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        for (auto count = 1; std::chrono::steady_clock::now() < end; ++count)
        {
            if (count % 300 == 0)
            {
                rate = rates[random() % 3];
                processor->setRateAndBufferSizeDetails (rate, block);
                processor->prepareToPlay (rate, block);
            }
            if (count % 60 == 0)
                block = blocks[random() % 5];
            if (count % 45 == 0)
                playHead.playing = ! playHead.playing;
            if (count % 110 == 0)
                processor->reset();

            buffer.setSize (1, block, false, false, true);
            for (auto i = 0; i < block; ++i)
                buffer.setSample (0, i, noise (i));
            processor->processBlock (buffer, midi);
            heardBlocks += buffer.getMagnitude (0, 0, block) > 0.3f ? 1 : 0;

            // Mostly in real time, now and then as fast as the host can.
            if (count % 4 != 0)
                std::this_thread::sleep_for (std::chrono::microseconds ((int) (1.0e6 * block / rate)));
        }

        running = false;
        editor.join();

        EXPECT_TRUE (processor->deviceConnected) << processor->statusMessage.get();
        EXPECT_GT (heardBlocks, 100) << "the host heard the companion between the changes";
        processor.reset(); // tears down while the device thread runs
    }

    CompanionDevices::uninstall (names);
    VirtualDevices::setManualClock (true);
}
