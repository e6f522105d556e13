// Construction and destruction of each plug-in: one working instance per plug-in, the oldest
// remaining one once the working one goes, its own message, its own flusher (or none), and
// when it opens its device.

#include "ProcessorFixture.h"

#include "FlusherLaunch.h"
#include "VirtualDevices.h"

TEST_F (ProcessorFixture, SecondInstanceLeavesAudioUntouchedAndNamesThePlugin)
{
    prepare (48000.0, 512);
    ASSERT_TRUE (processor->onlyInstance);
    ASSERT_TRUE (processor->deviceConnected);

    expectSecondInstanceStandsAside();

    const auto third = createProcessor();
    EXPECT_FALSE (third->onlyInstance) << "the first instance still counts";
}

// The waiting instance takes over at its next preparation when that comes before its timer's
// look; an instance made meanwhile queues behind it.
TEST_F (ProcessorFixture, TheOldestWaitingInstanceTakesOverAtItsNextPreparation)
{
    auto first = createProcessor();
    auto second = createProcessor();
    EXPECT_TRUE (first->onlyInstance);
    EXPECT_FALSE (second->onlyInstance);
    prepareLikeAHost (*second, 48000.0, 512);
    EXPECT_FALSE (second->deviceConnected);

    first.reset();
    auto third = createProcessor();
    EXPECT_FALSE (third->onlyInstance) << "the waiting one goes first";
    prepareLikeAHost (*third, 48000.0, 512);
    EXPECT_FALSE (third->onlyInstance);
    EXPECT_FALSE (third->deviceConnected);

    prepareLikeAHost (*second, 48000.0, 512);
    EXPECT_TRUE (second->onlyInstance);
    EXPECT_TRUE (second->deviceConnected) << second->statusMessage.get();
    EXPECT_TRUE (second->statusMessage.isEmpty());

    second.reset();
    prepareLikeAHost (*third, 48000.0, 512);
    EXPECT_TRUE (third->onlyInstance);
    EXPECT_TRUE (third->deviceConnected) << third->statusMessage.get();

    third.reset();
    EXPECT_TRUE (createProcessor()->onlyInstance) << "with all gone the next one works at once";
}

// A host's throwaway instance, never prepared, left no audio in the device: only an instance
// that opened its device starts the flusher.
TEST_F (ProcessorFixture, DestructionStartsThisPluginsFlusherOnceWhenItsDeviceWasOpen)
{
    const juce::String flusher (thisPlugin.flusherProgram);
    std::vector<std::string> whenOpened;

    if (flusher.isNotEmpty())
    {
        const auto command = FlusherLaunch::command (thisPlugin.flusherFolder, flusher);
        EXPECT_TRUE (command.endsWith ("/./" + flusher + " &")) << command;
        whenOpened.push_back (command.toStdString());
    }

    expectDestructionRuns (whenOpened);
}

TEST_F (ProcessorFixture, MissingDeviceLeavesAudioUntouchedUntilItIsTriedAgain)
{
    CompanionDevices::uninstall (pluginDevices);

    const auto expectedText = CompanionDevices::failedOpeningText (inputDevice, outputDevice, deviceChannels);
    ASSERT_TRUE (expectedText.isNotEmpty());

    hostSignal = noise;
    prepare (48000.0, 512);
    EXPECT_FALSE (processor->deviceConnected);
    EXPECT_EQ (processor->statusMessage.get(), expectedText);

    for (auto b = 0; b < 3; ++b)
    {
        const auto first = hostSamples;
        ASSERT_TRUE (holdsHostSignal (processBlockOnly (512), first)) << b;
        ASSERT_EQ (processor->statusMessage.get(), expectedText);
    }

    // Installed later: a plug-in that tries again from its blocks picks it up on its own, half a
    // second of the host's time after its last try (the preparation); the others leave the
    // host's audio untouched until their next preparation.
    CompanionDevices::install (pluginDevices);
    for (auto b = 3; b < 60; ++b)
    {
        const auto first = hostSamples;
        const auto out = processBlockOnly (512);
        const auto halfASecondTried = (b + 1) * 512 >= 24000;
        ASSERT_EQ (processor->deviceConnected.load(), opensDeviceFromBlocks && halfASecondTried) << b;
        if (! processor->deviceConnected)
        {
            ASSERT_TRUE (holdsHostSignal (out, first)) << b;
        }
    }

    prepare (48000.0, 512);
    EXPECT_TRUE (processor->deviceConnected);
    EXPECT_TRUE (processor->statusMessage.isEmpty());
}

TEST_F (ProcessorFixture, DeviceErrorWhileRunningDisconnectsAndLeavesAudioUntouched)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);

    VirtualDevices::uninstall (outputDevice);
    VirtualDevices::advanceManualClock (2048); // the device's own next cycle reports the removal

    EXPECT_FALSE (processor->deviceConnected);
    EXPECT_TRUE (processor->statusMessage.get().contains (outputDevice)) << processor->statusMessage.get();

    hostSignal = noise;
    const auto first = hostSamples;
    EXPECT_TRUE (holdsHostSignal (processBlockOnly (512), first));

    // Installed again: the next preparation opens it afresh.
    CompanionDevices::install (pluginDevices);
    prepare (48000.0, 512);
    EXPECT_TRUE (processor->deviceConnected) << processor->statusMessage.get();
    runUntilPrimed (512);
}

// The device takes the host's announced block size at preparation, so the host's first block
// of that size is processed: nothing is reconfigured on the audio thread.
TEST_F (ProcessorFixture, PreparationSetsTheDeviceToTheAnnouncedBlockSize)
{
    hostSignal = noise;
    for (const auto block : { 256, 512, 128 })
    {
        SCOPED_TRACE (block);
        prepare (48000.0, block);
        EXPECT_EQ (deviceBufferSize(), block);
        EXPECT_EQ (processor->currentBlockSize, block);

        const auto first = hostSamples;
        const auto out = processBlockOnly (block);
        EXPECT_EQ (processor->currentBlockSize, block);
        EXPECT_NE (firstLevel(), -60.0) << "the first block was measured";
        if constexpr (takesFromDevice)
        {
            EXPECT_TRUE (isSilent (out)) << "not primed yet";
        }
        else
        {
            EXPECT_TRUE (holdsHostSignal (out, first));
        }
    }
}
