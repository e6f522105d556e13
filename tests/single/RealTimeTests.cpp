// Neither real-time side allocates once running, and both run side by side on their own
// threads without a data race (this suite runs under ThreadSanitizer too).

#include "SingleDirectionFixture.h"

#include "AllocationCounter.h"
#include "BusyHost.h"
#include "VirtualDeviceType.h"

#include <atomic>

TEST_F (SingleDirectionFixture, NeitherTheHostNorTheDeviceSideAllocatesOnceRunning)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer owns the allocator in this build";

    struct Row
    {
        double rate;
        int block;
    };
    for (const auto& row : { Row { 44100.0, 64 }, Row { 44100.0, 512 }, Row { 48000.0, 512 }, Row { 48000.0, 2048 },
                             Row { 96000.0, 512 }, Row { 192000.0, 256 }, Row { 22050.0, 1024 } })
    {
        SCOPED_TRACE (juce::String (row.rate) + " Hz, " + juce::String (row.block));
        hostSignal = noise;
        deviceSignal = noise;
        prepare (row.rate, row.block);
        runUntilPrimed (row.block);

        juce::AudioBuffer<float> buffer (carriedChannels, row.block);
        juce::AudioBuffer<float> deviceInputs (2, row.block), deviceOutputs (2, row.block);
        for (auto c = 0; c < 2; ++c)
            for (auto i = 0; i < row.block; ++i)
                deviceInputs.setSample (c, i, noise (c, i));
        juce::MidiBuffer midi;

        int64_t allocations = 0;
        for (auto b = 0; b < 200; ++b)
        {
            for (auto c = 0; c < carriedChannels; ++c)
                for (auto i = 0; i < row.block; ++i)
                    buffer.setSample (c, i, noise (c, hostSamples + i));
            hostSamples += row.block;

            // The toggle and the transport change now and then: the muted and bypassed paths too.
            if (b % 50 == 0)
                setParameter (factsOfThisPlugin().hasBypass ? ParameterIds::bypass : ParameterIds::autoMute,
                              b % 100 == 0 ? 1.0f : 0.0f);
            playHead.playing = (b / 25) % 2 == 1;

            const AllocationGuard guard;
            if (b % 40 == 0)
                processor->trimSmoothed.requestTarget (b % 80 == 0 ? -20.0f : 0.0f); // the editor's path, and a ramp
            processor->processBlock (buffer, midi);

            owedDeviceFrames += row.block * 48000.0 / row.rate;
            while (owedDeviceFrames >= row.block)
            {
                processor->audioDeviceIOCallbackWithContext (deviceInputs.getArrayOfReadPointers(), 2,
                                                             deviceOutputs.getArrayOfWritePointers(), 2, row.block, {});
                owedDeviceFrames -= row.block;
            }
            allocations += guard.count();
        }

        EXPECT_EQ (allocations, 0);
        EXPECT_TRUE (processor->deviceConnected);

        startOver();
    }
}

//==============================================================================
namespace
{
// The companion listening to a device on its own I/O thread: counts the samples it hears
// that are not silence.
class CompanionListener : public juce::AudioIODeviceCallback
{
public:
    explicit CompanionListener (const juce::String& device)
    {
        addVirtualDeviceType (manager);
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.inputDeviceName = device;
        setup.sampleRate = 48000.0;
        setup.bufferSize = 512;
        openError = manager.initialise (1, 0, nullptr, false, {}, &setup);
        manager.addAudioCallback (this);
    }

    ~CompanionListener() override
    {
        manager.removeAudioCallback (this);
        manager.closeAudioDevice();
    }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const*, int, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        if (numInputs > 0 && inputs[0] != nullptr)
            loudSamples += std::count_if (inputs[0], inputs[0] + numSamples, [] (float s) { return std::abs (s) > 1.0e-4f; });
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    juce::String openError;
    std::atomic<int64_t> loudSamples { 0 };

private:
    juce::AudioDeviceManager manager;
};
} // namespace

// Host and device on their own threads, the device on its real clock, with the companion
// at the other end: the host changes block sizes, rates, the toggle and the transport,
// prepares and resets now and then, while an editor reads the processor and moves its trim.
TEST (SingleDirectionTwoThread, HostAndDeviceThreadsRunSideBySideStress)
{
    // The companion listens to the sending plug-ins' device and plays into the receiving
    // ones' (recording the other device of the pair meanwhile).
    const auto otherDevice = deviceName.startsWith ("To") ? deviceName.replace ("To", "From") : deviceName.replace ("From", "To");
    const CompanionDevices::RealClockDevices devices ({ deviceName, otherDevice });

    CompanionListener listener (deviceName);
    std::unique_ptr<CompanionClient> player;
    if constexpr (sendsToDevice)
        ASSERT_TRUE (listener.openError.isEmpty()) << listener.openError;
    else
        player = std::make_unique<CompanionClient> (otherDevice, deviceName, 512,
                                                    [] (juce::int64 i) { return 0.5f + noise (0, i) * 0.1f; });
    ASSERT_TRUE (player == nullptr || player->openError.isEmpty()) << player->openError;

    auto processor = createPluginInstance<ProcessorUnderTest>();
    ScriptedPlayHead playHead;
    processor->setPlayHead (&playHead);

    auto* toggle =
        processor->parameters.getParameter (factsOfThisPlugin().hasBypass ? ParameterIds::bypass : ParameterIds::autoMute);
    const BusyHost host { 7, // seed
                          5, // seconds
                          carriedChannels,
                          0.1f, // input gain
                          0.1f, // heard above: the host's own input stays below it
                          [toggle] (int count) {
                              if (count % 170 == 0)
                                  toggle->setValueNotifyingHost (toggle->getValue() < 0.5f ? 1.0f : 0.0f);
                          } };

    auto heardBlocks = 0;
    {
        const EditorTicks editor ([&processor] (int tick) {
            const auto text = processor->statusMessage.get();
            const auto levels = processor->firstLevelDb.load() + processor->secondLevelDb.load();
            const auto flags =
                processor->deviceConnected.load() + processor->autoMuted.load() + processor->bufferSizeIncompatible.load();
            juce::ignoreUnused (text, levels, flags);
            processor->trimSmoothed.requestTarget ((float) -(tick % 30));
        });
        heardBlocks = host.run (*processor, playHead);
    }

    EXPECT_TRUE (processor->deviceConnected) << processor->statusMessage.get();
    processor.reset(); // tears down while the device thread runs

    if constexpr (sendsToDevice)
        EXPECT_GT (listener.loudSamples.load(), 48000) << "the companion heard the host between the changes";
    else
        EXPECT_GT (heardBlocks, 100) << "the host heard the companion between the changes";
}
