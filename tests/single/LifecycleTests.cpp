// Construction and destruction of each single-direction plug-in: one working instance per
// plug-in type, its own message, its own flusher (or none), and when it opens its device.

#include "SingleDirectionFixture.h"

#include "FlusherLaunch.h"
#include "VirtualDevices.h"

TEST_F (SingleDirectionFixture, SecondInstanceLeavesAudioUntouchedAndNamesThePlugin)
{
    prepare (48000.0, 512);
    ASSERT_TRUE (processor->onlyInstance);
    ASSERT_TRUE (processor->deviceConnected);

    expectSecondInstanceStandsAside (factsOfThisPlugin().name, carriedChannels);

    const auto third = createProcessor();
    EXPECT_FALSE (third->onlyInstance) << "the first instance still counts";
}

TEST_F (SingleDirectionFixture, DestructionStartsThisPluginsFlusherOnlyIfItHasOne)
{
    const juce::String flusher = factsOfThisPlugin().flusher;
    const auto expected = flusher.isEmpty()
                              ? std::vector<std::string>()
                              : std::vector<std::string> { FlusherLaunch::command (BM_FLUSHER_DIR, flusher).toStdString() };

    expectDestructionRuns (expected);
}

TEST_F (SingleDirectionFixture, MissingDeviceLeavesAudioUntouchedUntilItIsTriedAgain)
{
    CompanionDevices::uninstall ({ deviceName });

    const auto expectedText = CompanionDevices::failedOpeningText (deviceName, deviceName, 2);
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

    // Installed later: the send and receive pick it up at their next block, the talkback
    // ones at their next preparation.
    CompanionDevices::install ({ deviceName });
    processBlockOnly (512);
    EXPECT_EQ (processor->deviceConnected.load(), factsOfThisPlugin().opensDeviceFromBlocks);

    prepare (48000.0, 512);
    EXPECT_TRUE (processor->deviceConnected);
    EXPECT_TRUE (processor->statusMessage.isEmpty());
}

TEST_F (SingleDirectionFixture, DeviceErrorWhileRunningDisconnectsAndLeavesAudioUntouched)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);

    VirtualDevices::uninstall (deviceName);
    VirtualDevices::advanceManualClock (2048); // the device's own next cycle reports the removal

    EXPECT_FALSE (processor->deviceConnected);
    EXPECT_TRUE (processor->statusMessage.get().contains (deviceName)) << processor->statusMessage.get();

    if (factsOfThisPlugin().opensDeviceFromBlocks)
        return; // tried again at the next block: the text of that attempt

    hostSignal = noise;
    const auto first = hostSamples;
    EXPECT_TRUE (holdsHostSignal (processBlockOnly (512), first));
}

TEST_F (SingleDirectionFixture, FirstOpeningUsesTheHostsBlockSizeExceptInTheTalkbackSend)
{
    hostSignal = noise;
    prepare (48000.0, 256);
    const auto talkbackSend = sendsToDevice && ! factsOfThisPlugin().hasBypass;
    EXPECT_EQ (deviceBufferSize(), talkbackSend ? 1024 : 256);
    EXPECT_EQ (processor->currentBlockSize, talkbackSend ? 1024 : 256);

    const auto first = hostSamples;
    const auto out = processBlockOnly (256);
    EXPECT_EQ (processor->currentBlockSize, 256);
    EXPECT_EQ (deviceBufferSize(), 256);

    // The talkback send's first block only set the device's size: it passed untouched and
    // measured nothing. The others processed it.
    EXPECT_EQ (processor->firstLevelDb.load() == -60.0, talkbackSend);
    if (sendsToDevice)
        EXPECT_TRUE (holdsHostSignal (out, first));
    else
        EXPECT_TRUE (isSilent (out)) << "not primed yet";
}
