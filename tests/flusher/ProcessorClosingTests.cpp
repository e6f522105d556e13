// Closing a plug-in hands its flusher to the shell, and the flusher silences the device
// that the plug-in fed: nothing of its last audio keeps sounding at the companion's side.

#include "DeviceTestSupport.h"
#include "ShellCommandLog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using namespace std::chrono_literals;

struct Expected
{
    const char* plugin;
    const char* flusher; // nullptr: the plug-in starts none
    const char* flushedDevice;
};

const std::vector<Expected> suite {
    { "Brindlemoor Talkback", "BMtbFlush", "To BM Talkback" },
    { "Brindlemoor Talkback Send", "BMtbFlush", "To BM Talkback" },
    { "Brindlemoor Send", "BMsFlush", "To BM" },
    { "Brindlemoor Receive", nullptr, nullptr },
    { "Brindlemoor Talkback Receive", nullptr, nullptr },
};

// The loudest sample heard at a device's input channel 0 over a stretch of real time.
float peakHeardAt (const juce::String& deviceName, std::chrono::milliseconds duration)
{
    std::atomic<float> peak { 0.0f };
    TestClient listener ([&peak] (const float* const* inputs, int numInputs, float* const*, int, int frames) {
        for (int i = 0; i < frames && numInputs > 0; ++i)
            if (std::abs (inputs[0][i]) > peak)
                peak = std::abs (inputs[0][i]);
    });

    auto device = openDevice (deviceName, deviceName, 256);
    if (device == nullptr)
        return -1.0f;

    device->start (&listener);
    std::this_thread::sleep_for (duration);
    device->stop();
    return peak;
}

// Leaves a writer's last audio in the device, as a plug-in that just closed would.
void leaveStaleTone (const juce::String& deviceName)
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
    std::this_thread::sleep_for (500ms);
    device->stop();
}

class ProcessorClosing : public RealClockDevicesTest
{
};

TEST_F (ProcessorClosing, StartsItsFlusherWhichSilencesItsDevice)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    const Expected* expected = nullptr;
    for (auto& e : suite)
        if (processor->getName() == e.plugin)
            expected = &e;
    ASSERT_NE (expected, nullptr) << processor->getName();

    if (expected->flushedDevice != nullptr)
    {
        leaveStaleTone (expected->flushedDevice);
        ASSERT_GT (peakHeardAt (expected->flushedDevice, 100ms), 0.4f);
    }

    ShellCommandLog::clear();
    ShellCommandLog::runCommands (true);
    processor.reset();
    const auto commands = ShellCommandLog::commands();

    if (expected->flusher == nullptr)
    {
        EXPECT_TRUE (commands.empty());
        return;
    }

    ASSERT_EQ (commands.size(), 1u);
    const auto tail = std::string ("/./") + expected->flusher + " &";
    EXPECT_EQ (commands[0].substr (commands[0].size() - tail.size()), tail);

    // The flusher runs in the background for half a second; the device falls silent then
    // (allowing the flusher a few seconds to start on a busy machine).
    float peak = 1.0f;
    for (int attempt = 0; attempt < 20 && peak != 0.0f; ++attempt)
        peak = peakHeardAt (expected->flushedDevice, 250ms);

    EXPECT_EQ (peak, 0.0f) << "the flusher silenced " << expected->flushedDevice;
}
} // namespace
