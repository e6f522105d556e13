// Construction and destruction of each plug-in: one working instance per plug-in, the oldest
// remaining one once the working one goes, its own message, its own flusher (or none), and
// when it opens its device.

#include "HeardSignals.h"
#include "ProcessorFixture.h"

#include "FlusherLaunch.h"
#include "MessagePump.h"
#include "VirtualDevices.h"

#include <chrono>
#include <future>

TEST_F (ProcessorFixture, SecondInstanceLeavesAudioUntouchedAndNamesThePlugin)
{
    prepare (48000.0, 512);
    ASSERT_TRUE (processor->engine.onlyInstance);
    ASSERT_TRUE (processor->deviceLink.deviceConnected);

    expectSecondInstanceStandsAside();

    const auto third = createProcessor();
    EXPECT_FALSE (third->engine.onlyInstance) << "the first instance still counts";
}

// The waiting instance takes over at its next preparation when that comes before its timer's
// look; an instance made meanwhile queues behind it.
TEST_F (ProcessorFixture, TheOldestWaitingInstanceTakesOverAtItsNextPreparation)
{
    auto first = createProcessor();
    auto second = createProcessor();
    EXPECT_TRUE (first->engine.onlyInstance);
    EXPECT_FALSE (second->engine.onlyInstance);
    prepareLikeAHost (*second, 48000.0, 512);
    EXPECT_FALSE (second->deviceLink.deviceConnected);

    first.reset();
    auto third = createProcessor();
    EXPECT_FALSE (third->engine.onlyInstance) << "the waiting one goes first";
    prepareLikeAHost (*third, 48000.0, 512);
    EXPECT_FALSE (third->engine.onlyInstance);
    EXPECT_FALSE (third->deviceLink.deviceConnected);

    prepareLikeAHost (*second, 48000.0, 512);
    EXPECT_TRUE (second->engine.onlyInstance);
    EXPECT_TRUE (second->deviceLink.deviceConnected) << second->deviceLink.statusMessage.get();
    EXPECT_TRUE (second->deviceLink.statusMessage.isEmpty());

    second.reset();
    prepareLikeAHost (*third, 48000.0, 512);
    EXPECT_TRUE (third->engine.onlyInstance);
    EXPECT_TRUE (third->deviceLink.deviceConnected) << third->deviceLink.statusMessage.get();

    third.reset();
    EXPECT_TRUE (createProcessor()->engine.onlyInstance) << "with all gone the next one works at once";
}

// A host may destroy its instances on a thread of its own while its message thread waits for
// that thread: the teardown stops the ticks of a working and of a waiting instance without
// waiting for the message thread.
TEST_F (ProcessorFixture, DestructionOffTheMessageThreadNeverWaitsForIt)
{
    prepare (48000.0, 512);
    auto waiting = createProcessor();
    ASSERT_FALSE (waiting->engine.onlyInstance);
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    auto destruction = std::async (std::launch::async, [&] {
        processor.reset();
        waiting.reset();
    });
    const auto ended = [&] { return destruction.wait_for (std::chrono::seconds (0)) == std::future_status::ready; };

    // This thread is the message thread, and it waits.
    const auto finished = destruction.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    EXPECT_TRUE (finished) << "the destruction waited for the message thread, which waited for it";

    if (! finished)
        pumpMessagesUntil (ended, 60000);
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
    EXPECT_FALSE (processor->deviceLink.deviceConnected);
    EXPECT_EQ (processor->deviceLink.statusMessage.get(), expectedText);

    for (auto b = 0; b < 3; ++b)
    {
        const auto first = hostSamples;
        ASSERT_TRUE (holdsHostSignal (processBlockOnly (512), first)) << b;
        ASSERT_EQ (processor->deviceLink.statusMessage.get(), expectedText);
    }

    // Installed later: no block tries it; a plug-in that tries a missing device again picks it
    // up at the opener's next tick on the message thread, and primes as a first opening does;
    // the others leave the host's audio untouched until their next preparation.
    CompanionDevices::install (pluginDevices);
    for (auto b = 0; b < 60; ++b)
    {
        const auto first = hostSamples;
        ASSERT_TRUE (holdsHostSignal (processBlockOnly (512), first)) << b;
    }
    EXPECT_FALSE (processor->deviceLink.deviceConnected);

    processor->deviceOpener.tick();
    EXPECT_EQ (processor->deviceLink.deviceConnected.load(), retriesMissingDevice);
    if (retriesMissingDevice)
    {
        EXPECT_TRUE (processor->deviceLink.statusMessage.isEmpty());
        EXPECT_EQ (deviceBufferSize(), 512);
        runUntilPrimed (512);
    }

    prepare (48000.0, 512);
    EXPECT_TRUE (processor->deviceLink.deviceConnected);
    EXPECT_TRUE (processor->deviceLink.statusMessage.isEmpty());
}

// The opener's requests from the message thread: closed, the device stays closed whatever the
// ticks; opened again, the streams leave behind what the device before left in them.
TEST_F (ProcessorFixture, OpenerClosesAndOpensTheDeviceOnRequest)
{
    hostSignal = [] (int, juce::int64 i) { return ramp (i); };
    deviceSignal = [] (int, juce::int64 i) { return ramp (i); };
    processor = createProcessor();
    processor->setPlayHead (&playHead);
    EXPECT_FALSE (processor->deviceOpener.openNow()) << "not prepared yet";
    prepare (48000.0, 512);
    runUntilPrimed (512);

    processor->deviceOpener.closeNow();
    EXPECT_FALSE (processor->deviceLink.deviceConnected);
    EXPECT_EQ (deviceBufferSize(), 0);
    processor->deviceOpener.tick();
    EXPECT_FALSE (processor->deviceLink.deviceConnected) << "a closed device is not tried again";

    const auto first = hostSamples;
    ASSERT_TRUE (holdsHostSignal (processBlockOnly (512), first));

    EXPECT_TRUE (processor->deviceOpener.openNow());
    EXPECT_EQ (deviceBufferSize(), 512);
    const auto sentBefore = (std::ptrdiff_t) deviceOutput[0].size();
    processBlock (512);
    EXPECT_FALSE (anyDirectionPrimed()) << "primes afresh";

    const auto heard = processBlocks (2 * 48000 / 512, 512);
    EXPECT_TRUE (everyDirectionPrimed());
    if (takesFromDevice)
        expectSteadyRamp (heard, firstNonZero (heard) + 64, 1.0e-5f, "heard after opening again");
    if (sendsToDevice)
    {
        const std::vector<float> sent (deviceOutput[0].begin() + sentBefore, deviceOutput[0].end());
        expectSteadyRamp (sent, firstNonZero (sent) + 64, 1.0e-5f, "sent after opening again");
    }
}

TEST_F (ProcessorFixture, DeviceErrorWhileRunningDisconnectsAndLeavesAudioUntouched)
{
    prepare (48000.0, 512);
    runUntilPrimed (512);

    VirtualDevices::uninstall (outputDevice);
    VirtualDevices::advanceManualClock (2048); // the device's own next cycle reports the removal

    EXPECT_FALSE (processor->deviceLink.deviceConnected);
    EXPECT_TRUE (processor->deviceLink.statusMessage.get().contains (outputDevice)) << processor->deviceLink.statusMessage.get();

    hostSignal = noise;
    const auto first = hostSamples;
    EXPECT_TRUE (holdsHostSignal (processBlockOnly (512), first));

    // Installed again: the next preparation opens it afresh.
    CompanionDevices::install (pluginDevices);
    prepare (48000.0, 512);
    EXPECT_TRUE (processor->deviceLink.deviceConnected) << processor->deviceLink.statusMessage.get();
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
        EXPECT_EQ (processor->deviceLink.currentBlockSize, block);

        const auto first = hostSamples;
        const auto out = processBlockOnly (block);
        EXPECT_EQ (processor->deviceLink.currentBlockSize, block);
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
