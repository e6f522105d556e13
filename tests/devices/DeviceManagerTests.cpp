/*
 * Checks the virtual devices through juce::AudioDeviceManager and through the device type itself:
 * names and formats, opening errors, buffer size changes, removal while open and the list of
 * clients. Tests on ManualDevicesTest move time with advanceManualClock(), and the cycles due have
 * run when it returns, so they can expect exact counts. The one on RealClockDevicesTest has to
 * wait for events and threads instead. A callback added to a manager is removed before the test
 * ends, because the client is declared after the manager and is destroyed first.
 */
#include "DeviceTestSupport.h"

#include <thread>

namespace
{
using Setup = juce::AudioDeviceManager::AudioDeviceSetup;

// The rate is fixed at 48000 Hz, the one rate the devices offer, so that a test varies only names
// and buffer size.
Setup setupFor (const juce::String& inputName, const juce::String& outputName, int bufferSize)
{
    Setup setup;
    setup.inputDeviceName = inputName;
    setup.outputDeviceName = outputName;
    setup.sampleRate = 48000.0;
    setup.bufferSize = bufferSize;
    return setup;
}

// Opens a device the way the plug-ins do: the type added first, then initialise().
juce::String initialise (juce::AudioDeviceManager& manager, const Setup& setup, int channels = 2)
{
    addVirtualDeviceType (manager);
    // The false turns off the manager's fallback to a default device, so a failed open comes back
    // as an error text instead of another device.
    return manager.initialise (channels, channels, nullptr, false, {}, &setup);
}

TEST_F (ManualDevicesTest, TheTypeIsTheManagersDefaultAndOffersTheDevicesFormat)
{
    juce::AudioDeviceManager manager;
    ASSERT_EQ (initialise (manager, setupFor ("To BM", "To BM", 256)), "");

    EXPECT_EQ (manager.getCurrentAudioDeviceType(), "Brindlemoor Virtual");
    EXPECT_EQ (manager.getAvailableDeviceTypes().size(), 1);

    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "To BM");
    EXPECT_EQ (device->getAvailableSampleRates(), juce::Array<double> { 48000.0 });
    EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ (device->getInputChannelNames().size(), 2);
    EXPECT_EQ (device->getOutputChannelNames().size(), 2);
    EXPECT_EQ (device->getActiveInputChannels(), juce::BigInteger (0b11));
    EXPECT_EQ (device->getActiveOutputChannels(), juce::BigInteger (0b11));

    const auto sizes = device->getAvailableBufferSizes();
    // 16, then the 64 multiples of 32 from 32 to 2048, makes 65 sizes.
    ASSERT_EQ (sizes.size(), 65);
    EXPECT_EQ (sizes[0], 16);
    EXPECT_EQ (sizes[1], 32);
    EXPECT_EQ (sizes[2], 64);
    EXPECT_EQ (sizes[3], 96);
    EXPECT_EQ (sizes.getLast(), 2048);

    // Starts at index 2 because the step from 16 to 32 is only 16.
    for (int index = 2; index < sizes.size(); ++index)
        EXPECT_EQ (sizes[index] - sizes[index - 1], 32);
}

// Installed or not, every device is listed: opening a missing one then tells how to install it.
TEST_F (ManualDevicesTest, TheDeviceListsHoldEveryDevice)
{
    VirtualDeviceType type;
    type.scanForDevices();
    EXPECT_EQ (type.getDeviceNames (true), VirtualDevices::allNames());
    EXPECT_EQ (type.getDeviceNames (false), VirtualDevices::allNames());

    ASSERT_TRUE (VirtualDevices::uninstall ("From BM").wasOk());
    EXPECT_EQ (type.getDeviceNames (true), VirtualDevices::allNames());
    EXPECT_EQ (type.getDeviceNames (false), VirtualDevices::allNames());
}

TEST_F (ManualDevicesTest, NamesAreMatchedLikeTheManagerMatchesThem)
{
    juce::AudioDeviceManager manager;
    // Outer spaces and letter case are ignored, and the opened device reports the proper spelling
    // of its output's name. The match is still on the whole name: "To BM Talk" further down gives
    // no device.
    ASSERT_EQ (initialise (manager, setupFor ("  from bm talkback ", "TO BM TALKBACK", 128), 1), "");

    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "To BM Talkback");

    VirtualDeviceType type;
    EXPECT_EQ (type.getIndexOfDevice (device, true), VirtualDevices::allNames().indexOf ("From BM Talkback"));
    EXPECT_EQ (type.getIndexOfDevice (device, false), VirtualDevices::allNames().indexOf ("To BM Talkback"));
    EXPECT_EQ (std::unique_ptr<juce::AudioIODevice> (type.createDevice ("To BM Talk", {})), nullptr);
}

// The duplex talkback's device: input from one virtual device, output to another.
TEST_F (ManualDevicesTest, ADuplexDeviceReadsOneDeviceAndWritesAnother)
{
    juce::AudioDeviceManager duplex;
    // The signal path is companionWriter, From BM Talkback, echo, To BM Talkback, companionReader.
    // The echo doubles what it reads, so the 0.25 written at one end must be heard as exactly 0.5
    // at the other.
    TestClient echo ([] (const float* const* inputs, int, float* const* outputs, int, int numFrames) {
        for (int frame = 0; frame < numFrames; ++frame)
            outputs[0][frame] = inputs[0][frame] * 2.0f;
    });
    ASSERT_EQ (initialise (duplex, setupFor ("From BM Talkback", "To BM Talkback", 256), 1), "");
    duplex.addAudioCallback (&echo);

    TestClient companionWriter (
        [] (const float* const*, int, float* const* outputs, int, int numFrames) { std::fill_n (outputs[0], numFrames, 0.25f); });
    float lastHeard = 0.0f;
    TestClient companionReader ([&lastHeard] (const float* const* inputs, int, float* const*, int, int numFrames) {
        lastHeard = inputs[0][numFrames - 1];
    });
    auto writing = openDevice ("From BM Talkback", {}, 256, 0b01);
    auto reading = openDevice ({}, "To BM Talkback", 256, 0b01);
    writing->start (&companionWriter);
    reading->start (&companionReader);

    VirtualDevices::advanceManualClock (8192);

    EXPECT_EQ (lastHeard, 0.5f);
    EXPECT_GT (echo.cycles.load(), 0);
    duplex.removeAudioCallback (&echo);
}

TEST_F (ManualDevicesTest, ABufferSizeChangeThroughTheManagerRestartsTheDeviceAtTheNewSize)
{
    juce::AudioDeviceManager manager;
    TestClient client;
    ASSERT_EQ (initialise (manager, setupFor ("To BM", "To BM", 256)), "");
    manager.addAudioCallback (&client);

    // 1024 frames at 256 a cycle make 4 cycles. After the change, 2048 frames at 1024 add 2, so
    // the count ends at 6, as the client stays the same.
    VirtualDevices::advanceManualClock (1024);
    EXPECT_EQ (client.cycles.load(), 4);
    EXPECT_EQ (client.lastNumFrames.load(), 256);

    auto setup = manager.getAudioDeviceSetup();
    setup.bufferSize = 1024;
    ASSERT_EQ (manager.setAudioDeviceSetup (setup, true), "");

    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 1024);
    // The change stops the device once and starts it again, which adds to the start from
    // addAudioCallback().
    EXPECT_EQ (client.starts.load(), 2);
    EXPECT_EQ (client.stops.load(), 1);

    VirtualDevices::advanceManualClock (2048);
    EXPECT_EQ (client.cycles.load(), 6);
    EXPECT_EQ (client.lastNumFrames.load(), 1024);
    manager.removeAudioCallback (&client);
}

// The parameter is the name of the device to uninstall before opening it.
class MissingDevice : public ManualDevicesTest, public ::testing::WithParamInterface<const char*>
{};

TEST_P (MissingDevice, OpeningItFailsWithATextNamingItAndStartsNoThread)
{
    const juce::String name (GetParam());
    ASSERT_TRUE (VirtualDevices::uninstall (name).wasOk());
    VirtualDevices::setManualClock (false); // a failed open must not start a thread on either clock

    const auto threadsBefore = countDeviceThreads();
    juce::AudioDeviceManager manager;
    const auto error = initialise (manager, setupFor (name, name, 512));

    // The text a plug-in's panel shows, naming the fix.
    const auto notInstalled = "The virtual device \"" + name + "\" is not installed. Install the devices with bmdev install.";
    EXPECT_EQ (error, notInstalled);
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr);

    VirtualDeviceType type;
    // createDevice() gives an object even for a device that is not installed; the error comes from
    // open().
    std::unique_ptr<juce::AudioIODevice> device (type.createDevice (name, name));
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->open (0b11, 0b11, 48000.0, 512), notInstalled);
    EXPECT_FALSE (device->isOpen());

    EXPECT_EQ (countDeviceThreads(), threadsBefore);
}

INSTANTIATE_TEST_SUITE_P (EachDevice, MissingDevice,
                          ::testing::Values ("From BM Talkback", "To BM Talkback", "From BM", "To BM"));

TEST_F (ManualDevicesTest, AnUnsupportedFormatIsRefusedWithAText)
{
    VirtualDeviceType type;
    std::unique_ptr<juce::AudioIODevice> device (type.createDevice ("To BM", "To BM"));

    // A refusal leaves the object usable, as the last open() on the same one shows. 100 is refused
    // because it is no multiple of 32; 96 is 3 times 32.
    EXPECT_EQ (device->open (0b11, 0b11, 44100.0, 512), "The virtual device \"To BM\" runs at 48000 Hz only, not at 44100 Hz.");
    EXPECT_EQ (device->open (0b11, 0b11, 48000.0, 100), "The virtual device \"To BM\" has no buffer size of 100 frames.");
    EXPECT_EQ (device->open (0b11, 0b11, 48000.0, 96), "");
    EXPECT_TRUE (device->isOpen());
}

TEST_F (ManualDevicesTest, RemovalWhileOpenReachesTheClientAsADeviceErrorAndStopsItsCycles)
{
    juce::AudioDeviceManager manager;
    TestClient client;
    ASSERT_EQ (initialise (manager, setupFor ("From BM Talkback", "To BM Talkback", 512), 1), "");
    manager.addAudioCallback (&client);
    VirtualDevices::advanceManualClock (1024);
    ASSERT_EQ (client.cycles.load(), 2);

    // Only the input side is removed, yet the whole duplex device stops. The 4096 frames would
    // have been 8 more cycles of 512, so the count staying at 2 shows that none ran, and the
    // single error shows that it is not reported again.
    ASSERT_TRUE (VirtualDevices::uninstall ("From BM Talkback").wasOk());
    VirtualDevices::advanceManualClock (4096);

    EXPECT_EQ (client.errors.load(), 1);
    EXPECT_EQ (client.lastError, "The virtual device \"From BM Talkback\" was removed.");
    EXPECT_EQ (client.cycles.load(), 2);
    EXPECT_FALSE (manager.getCurrentAudioDevice()->isPlaying());
    EXPECT_FALSE (manager.getCurrentAudioDevice()->isOpen());
    manager.removeAudioCallback (&client);
}

// The plug-ins close their device from inside the error report.
void expectClientCanCloseItsDeviceFromTheErrorReport (const std::function<void()>& runClock)
{
    juce::AudioDeviceManager manager;
    TestClient client;
    juce::WaitableEvent closed;
    client.onError = [&] (const juce::String&) {
        manager.removeAudioCallback (&client);
        manager.closeAudioDevice();
        closed.signal();
    };

    ASSERT_EQ (initialise (manager, setupFor ("To BM", "To BM", 64)), "");
    manager.addAudioCallback (&client);
    ASSERT_TRUE (VirtualDevices::uninstall ("To BM").wasOk());
    runClock();

    // On the real clock the report comes from the I/O thread, so the checks must wait until the
    // callback has finished with client and manager.
    EXPECT_TRUE (closed.wait (5000));
    EXPECT_EQ (client.errors.load(), 1);
    EXPECT_EQ (client.lastError, "The virtual device \"To BM\" was removed.");
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr);
}

TEST_F (ManualDevicesTest, AClientMayCloseItsDeviceFromTheErrorReport)
{
    expectClientCanCloseItsDeviceFromTheErrorReport ([] { VirtualDevices::advanceManualClock (1024); });
}

TEST_F (RealClockDevicesTest, AClientMayCloseItsDeviceFromTheErrorReportOnTheIoThread)
{
    // Counted before the helper opens its device, so an I/O thread left behind shows as a higher
    // number. The loop below gives it up to 100 times 10 ms, about a second, to end.
    const auto threadsBefore = countDeviceThreads();
    expectClientCanCloseItsDeviceFromTheErrorReport ([] {});

    // The released I/O thread ends on its own.
    for (int attempt = 0; attempt < 100 && countDeviceThreads() > threadsBefore; ++attempt)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    EXPECT_EQ (countDeviceThreads(), threadsBefore);
}

TEST_F (ManualDevicesTest, ClientsAreListedWhileTheyHaveTheDeviceOpen)
{
    // openDevice() takes the output name first: this client only reads, and the next one does both
    // under one entry, since it names the same device twice. The test starts neither, so running
    // already holds for a device that is merely open.
    auto reading = openDevice ({}, "From BM", 128);
    auto duplex = openDevice ("From BM", "From BM", 2048);

    const auto clients = VirtualDevices::clientsOf ("From BM");
    // The indexes below rely on the list following the order of opening.
    ASSERT_EQ (clients.size(), size_t (2));
    EXPECT_EQ (clients[0].processId, getpid());
    EXPECT_TRUE (clients[0].running);
    EXPECT_TRUE (clients[0].reads);
    EXPECT_FALSE (clients[0].writes);
    EXPECT_EQ (clients[0].bufferSize, 128);
    EXPECT_TRUE (clients[1].reads && clients[1].writes);
    EXPECT_EQ (clients[1].bufferSize, 2048);
    EXPECT_TRUE (clients[1].processName.isNotEmpty());

    reading->close();
    EXPECT_EQ (VirtualDevices::clientsOf ("From BM").size(), size_t (1));
    EXPECT_TRUE (VirtualDevices::clientsOf ("To BM").empty());
}
} // namespace
