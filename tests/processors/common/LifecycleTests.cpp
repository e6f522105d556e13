// Construction and destruction of each plug-in: one working instance per plug-in type, its
// own message, its own flusher (or none), and when it opens its device.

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

TEST_F (ProcessorFixture, OnlyTheFirstLiveInstanceWorksAndTheCountFollowsCreateAndDestroy)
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
    const auto next = createProcessor();
    EXPECT_TRUE (next->onlyInstance) << "with all gone the next one is active";
}

TEST_F (ProcessorFixture, DestructionStartsThisPluginsFlusherOnceWhenItsDeviceWasOpen)
{
    const juce::String flusher (thisPlugin.flusherProgram);
    std::vector<std::string> expected;

    if (flusher.isNotEmpty())
    {
        const auto command = FlusherLaunch::command (thisPlugin.flusherFolder, flusher);
        EXPECT_TRUE (command.endsWith ("/./" + flusher + " &")) << command;
        expected.push_back (command.toStdString());
    }

    expectDestructionRuns (expected);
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

    // Installed later: a plug-in that tries again from its blocks picks it up at the next
    // one; the others leave the host's audio untouched until their next preparation.
    CompanionDevices::install (pluginDevices);
    for (auto b = 0; b < 5; ++b)
    {
        const auto first = hostSamples;
        const auto out = processBlockOnly (512);
        ASSERT_EQ (processor->deviceConnected.load(), opensDeviceFromBlocks) << b;
        if (! opensDeviceFromBlocks)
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
    EXPECT_EQ (processor->deviceManager.getCurrentAudioDevice(), nullptr);

    if (opensDeviceFromBlocks)
        return; // tried again at the next block: the text of that attempt

    hostSignal = noise;
    const auto first = hostSamples;
    EXPECT_TRUE (holdsHostSignal (processBlockOnly (512), first));
}

TEST_F (ProcessorFixture, FirstOpeningUsesTheHostsBlockSizeUnlessThePluginOpensAtTheInitialSize)
{
    hostSignal = noise;
    prepare (48000.0, 256);
    EXPECT_EQ (deviceBufferSize(), opensAtTheInitialSize ? 1024 : 256);
    EXPECT_EQ (processor->currentBlockSize, opensAtTheInitialSize ? 1024 : 256);

    const auto first = hostSamples;
    const auto out = processBlockOnly (256);
    EXPECT_EQ (processor->currentBlockSize, 256);
    EXPECT_EQ (deviceBufferSize(), 256);

    // A first block that only set the device's size passed untouched and measured nothing.
    // The others were processed.
    EXPECT_EQ (firstLevel() == -60.0, opensAtTheInitialSize);
    if constexpr (takesFromDevice)
    {
        EXPECT_TRUE (isSilent (out)) << "not primed yet";
    }
    else
    {
        EXPECT_TRUE (holdsHostSignal (out, first));
    }
}
