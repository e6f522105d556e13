// Construction and destruction of each single-direction plug-in: one working instance per
// plug-in type, its own message, its own flusher (or none), and when it opens its device.

#include "SingleDirectionFixture.h"

#include "FlusherLaunch.h"
#include "ShellCommandLog.h"
#include "VirtualDeviceType.h"
#include "VirtualDevices.h"

TEST_F (SingleDirectionFixture, SecondInstanceLeavesAudioUntouchedAndNamesThePlugin)
{
    prepare (48000.0, 512);
    ASSERT_TRUE (processor->onlyInstance);
    ASSERT_TRUE (processor->deviceConnected);

    auto second = createProcessor();
    EXPECT_FALSE (second->onlyInstance);
    second->setRateAndBufferSizeDetails (48000.0, 512);
    second->prepareToPlay (48000.0, 512);
    EXPECT_EQ (second->statusMessage.get(), juce::String ("Only one instance of the ") + factsOfThisPlugin().name
                                                 + " plugin can be used at a time. It appears that another instance is already in use.");
    EXPECT_FALSE (second->deviceConnected);

    hostSignal = noise;
    auto block = hostBlock (512);
    juce::MidiBuffer midi;
    second->processBlock (block, midi);
    EXPECT_TRUE (holdsHostSignal (block, hostSamples - 512));

    second.reset();
    const auto third = createProcessor();
    EXPECT_FALSE (third->onlyInstance) << "the first instance still counts";
}

TEST_F (SingleDirectionFixture, DestructionStartsThisPluginsFlusherOnlyIfItHasOne)
{
    const juce::String flusher = factsOfThisPlugin().flusher;
    const auto expected = flusher.isEmpty() ? std::vector<std::string>()
                                            : std::vector<std::string> { FlusherLaunch::command (BM_FLUSHER_DIR, flusher).toStdString() };

    for (const auto prepared : { false, true })
    {
        SCOPED_TRACE (prepared);
        auto instance = createProcessor();
        if (prepared)
        {
            instance->setRateAndBufferSizeDetails (48000.0, 512);
            instance->prepareToPlay (48000.0, 512);
            ASSERT_TRUE (instance->deviceConnected);
        }

        ShellCommandLog::clear();
        instance.reset();
        EXPECT_EQ (ShellCommandLog::commands(), expected);
    }
}

TEST_F (SingleDirectionFixture, MissingDeviceLeavesAudioUntouchedUntilItIsTriedAgain)
{
    CompanionDevices::uninstall ({ deviceName });

    juce::AudioDeviceManager bare;
    addVirtualDeviceType (bare);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputDeviceName = deviceName;
    setup.outputDeviceName = deviceName;
    setup.sampleRate = 48000.0;
    setup.bufferSize = 512;
    const auto expectedText = bare.initialise (2, 2, nullptr, true, {}, &setup);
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
