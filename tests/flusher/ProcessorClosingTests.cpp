// Closing a plug-in hands its flusher to the shell, and the flusher silences the device
// that the plug-in fed: nothing of its last audio keeps sounding at the companion's side.

#include "DeviceTestSupport.h"
#include "ShellCommandLog.h"
#include "StaleAudio.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <thread>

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

class ProcessorClosing : public RealClockDevicesTest
{};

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
        StaleAudio::leaveTone (expected->flushedDevice);
        ASSERT_GT (StaleAudio::peakHeard (expected->flushedDevice, 100ms), 0.4f);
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
        peak = StaleAudio::peakHeard (expected->flushedDevice, 250ms);

    EXPECT_EQ (peak, 0.0f) << "the flusher silenced " << expected->flushedDevice;
}
} // namespace
