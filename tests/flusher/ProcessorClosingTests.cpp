// Closing a plug-in that had its device open hands its flusher to the shell, and the flusher
// silences the device that the plug-in fed: nothing of its last audio keeps sounding at the
// companion's side. An instance that never opened its device starts none.

#include "DeviceTestSupport.h"
#include "ShellCommandLog.h"
#include "StaleAudio.h"

#include "ThisPluginProcessor.h"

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

const Expected* expectedFor (const juce::AudioProcessor& processor)
{
    for (auto& e : suite)
        if (processor.getName() == e.plugin)
            return &e;
    return nullptr;
}

TEST_F (ProcessorClosing, StartsItsFlusherWhichSilencesItsDevice)
{
    std::unique_ptr<ThisPluginProcessor> processor (dynamic_cast<ThisPluginProcessor*> (createPluginFilter()));
    ASSERT_NE (processor, nullptr);
    const auto* expected = expectedFor (*processor);
    ASSERT_NE (expected, nullptr) << processor->getName();

    // The device was open; it has gone quiet since (as when it failed), leaving audio behind.
    processor->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (processor->deviceConnected);
    processor->close();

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

// A host's throwaway instance, or the build reading the plug-in's description: a flusher now
// would cut into the audio of the live instance beside it.
TEST_F (ProcessorClosing, NeverOpenedInstanceStartsNoFlusher)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (expectedFor (*processor), nullptr) << processor->getName();

    ShellCommandLog::clear();
    ShellCommandLog::runCommands (true);
    processor.reset();
    EXPECT_TRUE (ShellCommandLog::commands().empty());
}
} // namespace
