// The device flusher: its callback, and the programs run as the processors run them.

#include "ChildProgram.h"
#include "DeviceTestSupport.h"
#include "IOFlusher.h"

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
    const std::vector<Case> cases { { 0, 512, false }, { 1, 0, false }, { 2, -1, false },
                                    { 1, 512, true },  { 2, 1024, true }, { 5, 16, true } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.outputs << " outputs, " << c.samples << " samples");
        constexpr int capacity = 1024;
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
                ASSERT_EQ (outputs[(size_t) channel][(size_t) i], cleared ? 0.0f : 0.5f) << "channel " << channel << " sample " << i;
            }
        }
        EXPECT_EQ (input, std::vector<float> (capacity, 0.25f));
    }
}

// Listens to a device's input channel 0 on the real clock.
struct Listener
{
    explicit Listener (const juce::String& deviceName)
        : client ([this] (const float* const* inputs, int numInputs, float* const*, int, int frames) {
              float peak = 0.0f;
              for (int i = 0; i < frames && numInputs > 0; ++i)
                  peak = std::max (peak, std::abs (inputs[0][i]));
              lastPeak = peak;
          }),
          device (openDevice (deviceName, deviceName, 256))
    {
        if (device != nullptr)
            device->start (&client);
    }

    ~Listener()
    {
        if (device != nullptr)
            device->stop();
    }

    // The loudest sample of the blocks heard during the next few cycles.
    float peakOverNext (std::chrono::milliseconds duration)
    {
        float peak = 0.0f;
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end)
        {
            peak = std::max (peak, lastPeak.load());
            std::this_thread::sleep_for (2ms);
        }
        return peak;
    }

    std::atomic<float> lastPeak { 0.0f };
    TestClient client;
    std::unique_ptr<juce::AudioIODevice> device;
};

// Plays a tone into a device's output channel 0 for a while, then closes.
void playToneAndStop (const juce::String& deviceName)
{
    double phase = 0.0;
    TestClient writer ([&phase] (const float* const*, int, float* const* outputs, int numOutputs, int frames) {
        for (int i = 0; i < frames && numOutputs > 0; ++i)
        {
            outputs[0][i] = 0.5f * (float) std::sin (phase);
            phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / 48000.0;
        }
    });

    auto device = openDevice (deviceName, deviceName, 256, 0b01);
    ASSERT_NE (device, nullptr);
    device->start (&writer);
    std::this_thread::sleep_for (600ms);
    device->stop();
    device->close();
}

struct FlusherRun
{
    int exitStatus;
    double seconds;
    juce::String output;
};

FlusherRun runFlusher (const char* program, const juce::StringArray& arguments = {})
{
    const auto folder = juce::File::createTempFile ("flusher-run");
    folder.createDirectory();
    juce::StringArray commandLine { program };
    commandLine.addArray (arguments);

    const auto start = std::chrono::steady_clock::now();
    ChildProgram child (commandLine, folder);
    const auto status = child.waitForExit (10000);
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const auto output = child.output() + child.errors();
    folder.deleteRecursively();
    return { status, seconds, output };
}

class FlusherProgram : public RealClockDevicesTest
{
};

TEST_F (FlusherProgram, SilencesTheStaleAudioThatAStoppedWriterLeftBehind)
{
    const std::vector<std::pair<const char*, juce::String>> flushers { { BMTBFLUSH_PATH, "To BM Talkback" },
                                                                       { BMSFLUSH_PATH, "To BM" } };
    for (auto& [program, deviceName] : flushers)
    {
        SCOPED_TRACE (deviceName);
        playToneAndStop (deviceName);

        Listener listener (deviceName);
        ASSERT_NE (listener.device, nullptr);
        EXPECT_GT (listener.peakOverNext (200ms), 0.4f) << "the stopped writer's audio keeps sounding";

        const auto run = runFlusher (program);
        EXPECT_EQ (run.exitStatus, 0);
        EXPECT_TRUE (run.output.isEmpty()) << run.output;
        EXPECT_GE (run.seconds, 0.5);
        EXPECT_LT (run.seconds, 5.0);

        EXPECT_EQ (listener.peakOverNext (500ms), 0.0f) << "the flusher cleared the device";
    }
}

TEST_F (FlusherProgram, ExtraArgumentsChangeNothing)
{
    playToneAndStop ("To BM Talkback");

    const auto run = runFlusher (BMTBFLUSH_PATH, { "--help", "To BM", "-x" });
    EXPECT_EQ (run.exitStatus, 0);
    EXPECT_TRUE (run.output.isEmpty()) << run.output;

    Listener listener ("To BM Talkback");
    EXPECT_EQ (listener.peakOverNext (300ms), 0.0f);
}

TEST (FlusherProgramWithoutDevice, ExitsQuietlyAfterHalfASecond)
{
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
