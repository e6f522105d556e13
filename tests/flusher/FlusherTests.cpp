// The device flusher: its callback, and the programs run as the processors run them.

#include "ChildProgram.h"
#include "DeviceTestSupport.h"
#include "IOFlusher.h"
#include "StaleAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using namespace std::chrono_literals;

TEST (FlusherCallback, ClearsEveryOutputChannelItIsHandedAndNothingElse)
{
    struct Case
    {
        int outputs, samples;
        bool clears;
    };
    // The first three cases have no channel or no positive sample count, so nothing may change.
    // For { 2, 1024 }, channels 0 and 1 must read zero at samples 0 to 1023, while channels 2 to 4
    // keep 0.5.
    const std::vector<Case> cases { { 0, 512, false }, { 1, 0, false },   { 2, -1, false },
                                    { 1, 512, true },  { 2, 1024, true }, { 5, 16, true } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.outputs << " outputs, " << c.samples << " samples");
        constexpr int capacity = 1024;
        // Five channels exist whatever the case hands over, each one sample longer than the
        // largest block, so that a write to a channel too many or one sample past the end shows as
        // a lost 0.5.
        std::vector<std::vector<float>> outputs (5, std::vector<float> (capacity + 1, 0.5f));
        std::vector<float> input (capacity, 0.25f);
        float* outputPointers[5];
        for (int i = 0; i < 5; ++i)
            outputPointers[i] = outputs[(size_t) i].data();
        const float* inputPointers[] = { input.data() };

        IOFlusher flusher;
        flusher.audioDeviceIOCallbackWithContext (inputPointers, 1, outputPointers, c.outputs, c.samples, {});

        for (int channel = 0; channel < 5; ++channel)
        {
            const bool handedOver = channel < c.outputs;
            for (int i = 0; i <= capacity; ++i)
            {
                const bool cleared = c.clears && handedOver && i < c.samples;
                ASSERT_EQ (outputs[(size_t) channel][(size_t) i], cleared ? 0.0f : 0.5f)
                    << "channel " << channel << " sample " << i;
            }
        }
        EXPECT_EQ (input, std::vector<float> (capacity, 0.25f));
    }
}

struct FlusherRun
{
    int exitStatus;
    double seconds;
    juce::String output;
};

// Waits for the program and times it from before the launch, so the seconds include process
// start-up. Both output streams are joined, so one emptiness check covers them.
FlusherRun runFlusher (const char* program, const juce::StringArray& arguments = {})
{
    const auto folder = juce::File::createTempFile ("flusher-run");
    folder.createDirectory();
    juce::StringArray commandLine { program };
    commandLine.addArray (arguments);

    const auto start = std::chrono::steady_clock::now();
    ChildProgram child (commandLine, {}, folder);
    const auto status = child.waitForExit (10000);
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const auto output = child.output() + child.errors();
    folder.deleteRecursively();
    return { status, seconds, output };
}

// googletest does not let TEST and TEST_F share a suite, so the test without this fixture has a
// suite name of its own.
class FlusherProgram : public RealClockDevicesTest
{};

TEST_F (FlusherProgram, SilencesTheStaleAudioThatAStoppedWriterLeftBehind)
{
    const std::vector<std::pair<const char*, juce::String>> flushers { { BMTBFLUSH_PATH, "To BM Talkback" },
                                                                       { BMSFLUSH_PATH, "To BM" } };
    for (auto& [program, deviceName] : flushers)
    {
        SCOPED_TRACE (deviceName);
        StaleAudio::leaveTone (deviceName);
        // Proves there is something to silence: without it, the zero peak below could also come
        // from a tone that never reached the device.
        EXPECT_GT (StaleAudio::peakHeard (deviceName, 200ms), 0.4f) << "the stopped writer's audio keeps sounding";

        const auto run = runFlusher (program);
        EXPECT_EQ (run.exitStatus, 0);
        EXPECT_TRUE (run.output.isEmpty()) << run.output;
        // The lower bound shows that the program stays for half a second instead of quitting at
        // once; the upper one leaves room for a slow start.
        EXPECT_GE (run.seconds, 0.5);
        EXPECT_LT (run.seconds, 5.0);

        EXPECT_EQ (StaleAudio::peakHeard (deviceName, 500ms), 0.0f) << "the flusher cleared the device";
    }
}

TEST_F (FlusherProgram, ExtraArgumentsChangeNothing)
{
    StaleAudio::leaveTone ("To BM Talkback");

    // The second argument names the other flusher's device, yet the talkback device must still
    // fall silent, and --help must print nothing.
    const auto run = runFlusher (BMTBFLUSH_PATH, { "--help", "To BM", "-x" });
    EXPECT_EQ (run.exitStatus, 0);
    EXPECT_TRUE (run.output.isEmpty()) << run.output;

    EXPECT_EQ (StaleAudio::peakHeard ("To BM Talkback", 300ms), 0.0f);
}

TEST (FlusherProgramWithoutDevice, ExitsQuietlyAfterHalfASecond)
{
    // With the device installed this would be a different test, so it ends here before starting a
    // program.
    ASSERT_FALSE (VirtualDevices::isInstalled ("To BM Talkback")) << testNamespace();

    for (const auto& arguments : { juce::StringArray(), juce::StringArray { "anything" } })
    {
        const auto run = runFlusher (BMTBFLUSH_PATH, arguments);
        EXPECT_EQ (run.exitStatus, 0);
        EXPECT_TRUE (run.output.isEmpty()) << run.output;
        EXPECT_GE (run.seconds, 0.5);
        EXPECT_LT (run.seconds, 5.0);
    }
}
} // namespace
