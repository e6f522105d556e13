// Neither real-time side allocates once running, and both run side by side on their own
// threads without a data race (this suite runs under ThreadSanitizer too).

#include "ProcessorFixture.h"

#include "AllocationCounter.h"
#include "BusyHost.h"
#include "VirtualDeviceType.h"

#include <atomic>
#include <thread>

TEST_F (ProcessorFixture, NeitherTheHostNorTheDeviceSideAllocatesOnceRunning)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer owns the allocator in this build";

    struct Row
    {
        double rate;
        int block;
    };
    for (const auto& row : { Row { 44100.0, 64 }, Row { 44100.0, 512 }, Row { 48000.0, 512 }, Row { 48000.0, 2048 },
                             Row { 96000.0, 512 }, Row { 192000.0, 256 }, Row { 192000.0, 2048 }, Row { 22050.0, 1024 } })
    {
        SCOPED_TRACE (juce::String (row.rate) + " Hz, " + juce::String (row.block));
        // The device side runs through the device layer, as the device's own thread runs it.
        startCompanion (noise);
        hostSignal = noise;
        prepare (row.rate, row.block);
        runUntilTheCompanionIsHeard (row.block);

        const auto blocks = 200;
        companion->recorded.reserve (companion->recorded.size() + (size_t) (blocks * row.block * 48000.0 / row.rate) + 8192);
        juce::AudioBuffer<float> buffer (carriedChannels, row.block);
        juce::MidiBuffer midi;
        const auto trims = trimsOf (*processor);

        int64_t allocations = 0;
        for (auto b = 0; b < blocks; ++b)
        {
            for (auto c = 0; c < carriedChannels; ++c)
                for (auto i = 0; i < row.block; ++i)
                    buffer.setSample (c, i, noise (c, hostSamples + i));
            hostSamples += row.block;

            // The toggle and the transport change now and then: the muted and bypassed paths too.
            if (b % 50 == 0)
                setToggle (b % 100 == 0);
            playHead.playing = (b / 25) % 2 == 1;

            const AllocationGuard guard;
            if (b % 40 == 0)
                for (auto* trim : trims)
                    trim->requestTarget (b % 80 == 0 ? -20.0f : 0.0f); // the editor's path, and a ramp
            processor->processBlock (buffer, midi);
            timeline.advanceForHostBlock (row.block, row.rate);
            allocations += guard.count();
        }

        EXPECT_EQ (allocations, 0);
        EXPECT_TRUE (processor->deviceLink.deviceConnected);

        startOver();
    }
}

// Three seconds with the device missing, then installed: the opener tries it every half second
// between the blocks, as the message thread does, and no block allocates, the one after the
// device was picked up included.
TEST_F (ProcessorFixture, NothingIsAllocatedWhileTheDeviceIsMissingOrPickedUp)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer owns the allocator in this build";

    CompanionDevices::uninstall (pluginDevices);
    hostSignal = noise;
    prepare (44100.0, 512);
    ASSERT_FALSE (processor->deviceLink.deviceConnected);

    juce::AudioBuffer<float> buffer (carriedChannels, 512);
    juce::MidiBuffer midi;
    const auto blocksPerTick = (int) (0.5 * 44100.0 / 512);
    const auto installedAtBlock = 3 * 44100 / 512;
    auto connectedAtBlock = -1;
    int64_t allocations = 0;

    for (auto b = 0; b < installedAtBlock + 4 * blocksPerTick; ++b)
    {
        if (b == installedAtBlock)
            CompanionDevices::install (pluginDevices);
        if (b % blocksPerTick == 0)
            processor->deviceOpener.tick();
        if (connectedAtBlock < 0 && processor->deviceLink.deviceConnected)
            connectedAtBlock = b;

        for (auto c = 0; c < carriedChannels; ++c)
            for (auto i = 0; i < 512; ++i)
                buffer.setSample (c, i, noise (c, hostSamples + i));
        hostSamples += 512;

        const AllocationGuard guard;
        processor->processBlock (buffer, midi);
        allocations += guard.count();
        deviceCallsForHostBlock (512);
    }

    EXPECT_EQ (allocations, 0);
    if (retriesMissingDevice)
    {
        EXPECT_GE (connectedAtBlock, installedAtBlock);
        EXPECT_LE (connectedAtBlock, installedAtBlock + blocksPerTick) << "picked up at the next tick";
        EXPECT_TRUE (everyDirectionPrimed());
    }
    else
    {
        EXPECT_EQ (connectedAtBlock, -1) << "tried again only when prepared again";
    }
}

//==============================================================================
// Host and device on their own threads, the devices on their real clock, with the companion
// at the other end: the host changes block sizes, rates, the toggle and the transport,
// prepares and resets now and then, while an editor reads the processor and moves its trims.
TEST (ProcessorTwoThread, HostAndDeviceThreadsRunSideBySideStress)
{
    const CompanionDevices::RealClockDevices devices (pluginDevices);

    // The companion plays into the device the plug-in takes from and listens to the one it
    // sends to.
    CompanionClient companion (sendsToDevice ? thisPlugin.toDevice : "", takesFromDevice ? thisPlugin.fromDevice : "", 512,
                               [] (juce::int64 i) { return 0.5f + noise (i) * 0.1f; });
    ASSERT_TRUE (companion.openError.isEmpty()) << companion.openError;

    auto processor = createPluginInstance<ThisPluginProcessor>();
    ScriptedPlayHead playHead;
    processor->setPlayHead (&playHead);

    auto* toggle = processor->parameters.getParameter (hasBypass ? ParameterIds::bypass : ParameterIds::autoMute);
    const BusyHost host { 7,  // seed
                          10, // seconds
                          carriedChannels,
                          0.1f, // input gain
                          0.3f, // heard above: the host's own input stays below it
                          [toggle] (int count) {
                              if (count % 170 == 0)
                                  toggle->setValueNotifyingHost (toggle->getValue() < 0.5f ? 1.0f : 0.0f);
                          } };

    auto heardBlocks = 0;
    {
        const EditorTicks editor ([&processor] (int tick) {
            const auto text = processor->deviceLink.statusMessage.get();
            auto levels = 0.0;
            for (const auto* level : levelsOf (*processor))
                levels += level->load();
            const auto flags = processor->deviceLink.deviceConnected.load() + processor->toggle.autoMuted.load()
                               + processor->deviceLink.bufferSizeIncompatible.load();
            juce::ignoreUnused (text, levels, flags);
            for (auto* trim : trimsOf (*processor))
                trim->requestTarget ((float) -(tick % 30));
        });
        heardBlocks = host.run (*processor, playHead);
    }

    EXPECT_TRUE (processor->deviceLink.deviceConnected) << processor->deviceLink.statusMessage.get();
    const auto loudSamplesSent = companion.loudSamplesRecorded();
    processor.reset(); // tears down while the device thread runs

    if constexpr (takesFromDevice)
    {
        // Every change primes the stream again (a primed ring and the device's latency), so a
        // slow build hears fewer blocks; it must still hear the companion again and again.
        EXPECT_GT (heardBlocks, 50) << "the host heard the companion between the changes";
    }
    if constexpr (sendsToDevice)
    {
        EXPECT_GT (loudSamplesSent, 48000) << "the companion heard the host between the changes";
    }
}

// The companion removes the device while the host prepares the plug-in again and again on its
// own thread: the removal, reported on the device's thread, must not touch the device manager
// that the host's thread is reconfiguring (run under ThreadSanitizer too).
TEST (ProcessorTwoThread, DeviceRemovedWhileTheHostReconfiguresItStress)
{
    juce::Random random (0x7e3);

    for (auto round = 0; round < 12; ++round)
    {
        SCOPED_TRACE (round);
        const CompanionDevices::RealClockDevices devices (pluginDevices);
        auto processor = createPluginInstance<ThisPluginProcessor>();
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        ASSERT_TRUE (processor->deviceLink.deviceConnected) << processor->deviceLink.statusMessage.get();

        std::atomic<bool> stop { false };
        std::thread host ([&] {
            const int sizes[] { 256, 512, 128 };
            for (auto i = 0; ! stop; ++i)
                processor->prepareToPlay (48000.0, sizes[i % 3]);
        });

        std::this_thread::sleep_for (std::chrono::milliseconds (random.nextInt (40)));
        CompanionDevices::uninstall (pluginDevices);
        std::this_thread::sleep_for (std::chrono::milliseconds (100)); // the removal is reported
        stop = true;
        host.join();

        EXPECT_FALSE (processor->deviceLink.deviceConnected);
        EXPECT_TRUE (processor->deviceLink.statusMessage.get().contains ("BM")) << processor->deviceLink.statusMessage.get();
    }
}

// The opener's requests on a thread of their own, as the message thread makes them (ticks, a
// takeover opening, a closing), while the host prepares and plays on its own and the devices
// run on their real clock (run under ThreadSanitizer too).
TEST (ProcessorTwoThread, OpenerRequestsWhileTheHostPreparesAndPlaysStress)
{
    const CompanionDevices::RealClockDevices devices (pluginDevices);
    auto processor = createPluginInstance<ThisPluginProcessor>();
    std::atomic<bool> stop { false };

    std::thread messageThread ([&] {
        juce::Random random (0x0be);
        while (! stop)
        {
            switch (random.nextInt (4))
            {
                case 0:
                    processor->deviceOpener.closeNow();
                    break;
                case 1:
                    processor->deviceOpener.openNow();
                    break;
                default:
                    processor->deviceOpener.tick();
                    break;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (random.nextInt (5)));
        }
    });

    juce::Random random (0x5eed);
    juce::AudioBuffer<float> buffer (carriedChannels, 1024);
    juce::MidiBuffer midi;
    for (auto round = 0; round < 40; ++round)
    {
        const auto prepared = 64 << random.nextInt (5);
        processor->setRateAndBufferSizeDetails (48000.0, prepared);
        processor->prepareToPlay (48000.0, prepared);

        for (auto b = 0; b < 20; ++b)
        {
            // Now and then a size announced without preparing again.
            if (b == 10 && random.nextBool())
                processor->setRateAndBufferSizeDetails (48000.0, 32 * (1 + random.nextInt (16)));

            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), carriedChannels, 1 + random.nextInt (prepared));
            for (auto c = 0; c < carriedChannels; ++c)
                for (auto i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (c, i, noise (c, i));
            processor->processBlock (block, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    stop = true;
    messageThread.join();

    EXPECT_TRUE (processor->deviceOpener.openNow()) << processor->deviceLink.statusMessage.get();
}
