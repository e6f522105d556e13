// Closing a plug-in that had its device open hands its flusher to the shell, and the flusher
// silences the device that the plug-in fed: nothing of its last audio keeps sounding at the
// companion's side. An instance that never opened its device starts none.

#include "DeviceTestSupport.h"
#include "ShellCommandLog.h"
#include "StaleAudio.h"
#include "VirtualDevices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <unistd.h>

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

// The host plays a 1 kHz tone at half scale through the plug-in in real time for a while and
// closes it right after its last block: what the plug-in sent last stays in its device.
void playToneThenClose (std::unique_ptr<juce::AudioProcessor>& processor, double rate, std::chrono::milliseconds duration)
{
    constexpr int block = 512;
    processor->setRateAndBufferSizeDetails (rate, block);
    processor->prepareToPlay (rate, block);

    juce::AudioBuffer<float> audio (processor->getTotalNumInputChannels(), block);
    juce::MidiBuffer midi;
    double phase = 0.0;
    const auto blocks = (int) (rate * (double) duration.count() / 1000.0 / block);
    auto due = std::chrono::steady_clock::now();

    for (auto b = 0; b < blocks; ++b)
    {
        for (auto i = 0; i < block; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / rate)
            for (auto c = 0; c < audio.getNumChannels(); ++c)
                audio.setSample (c, i, 0.5f * (float) std::sin (phase));
        processor->processBlock (audio, midi);
        due += std::chrono::microseconds ((int64_t) (block * 1.0e6 / rate));
        std::this_thread::sleep_until (due);
    }

    processor.reset();
}

const Expected& expectedOf (const juce::AudioProcessor& processor)
{
    for (auto& e : suite)
        if (processor.getName() == e.plugin)
            return e;

    ADD_FAILURE() << "unknown plug-in " << processor.getName();
    return suite.front();
}

TEST_F (ProcessorClosing, StartsItsFlusherWhichSilencesItsDevice)
{
    for (const auto flusherRuns : { false, true })
    {
        SCOPED_TRACE (flusherRuns ? "the flusher runs" : "the flusher is only logged");
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        const auto& expected = expectedOf (*processor);

        ShellCommandLog::clear();
        ShellCommandLog::runCommands (flusherRuns);
        playToneThenClose (processor, 48000.0, 600ms);
        const auto commands = ShellCommandLog::commands();
        ShellCommandLog::runCommands (false);

        if (expected.flusher == nullptr)
        {
            EXPECT_TRUE (commands.empty());
            return;
        }

        ASSERT_EQ (commands.size(), 1u);
        const auto tail = std::string ("/./") + expected.flusher + " &";
        EXPECT_EQ (commands[0].substr (commands[0].size() - tail.size()), tail);

        if (! flusherRuns)
        {
            // Without the flusher the plug-in's last audio keeps sounding at the companion's side.
            EXPECT_GT (StaleAudio::peakHeard (expected.flushedDevice, 250ms), 0.4f);
            continue;
        }

        // The flusher runs in the background for half a second; the device falls silent then
        // (allowing the flusher a few seconds to start on a busy machine).
        float peak = 1.0f;
        for (int attempt = 0; attempt < 20 && peak != 0.0f; ++attempt)
            peak = StaleAudio::peakHeard (expected.flushedDevice, 250ms);

        EXPECT_EQ (peak, 0.0f) << "the flusher silenced " << expected.flushedDevice;
    }
}

// A host creates an instance to read the plug-in's description, destroys it, then creates the
// one it plays through, which sends a tone from its first block at 44.1 kHz in real time. The
// device carries the tone with no hole from its first sample, whatever the flushers do.
TEST_F (ProcessorClosing, ThrowawayInstanceLeavesTheFirstWordsOfTheLiveOneWhole)
{
    const Expected* expected = nullptr;
    {
        std::unique_ptr<juce::AudioProcessor> probe (createPluginFilter());
        expected = &expectedOf (*probe);
    }
    if (expected->flusher == nullptr)
        GTEST_SKIP() << "starts no flusher";

    constexpr double rate = 44100.0;
    constexpr int block = 512;
    const juce::String device (expected->flushedDevice);

    struct Run
    {
        int holes = 0, framesLost = 0;
        bool machineStalled = false; // the host's thread or a device's fell behind: holes of the machine's own
    };

    // One throwaway instance, then the live one sending the tone for two seconds.
    const auto runOnce = [&] (bool throwawayPrepared) {
        Run result;
        std::this_thread::sleep_for (1s); // earlier flushers have ended

        // Everything the device carries, from before the throwaway instance on.
        std::vector<float> heard ((size_t) (48000 * 4), 0.0f);
        std::atomic<size_t> heardFrames { 0 };
        TestClient listener ([&] (const float* const* inputs, int numInputs, float* const*, int, int frames) {
            const auto done = heardFrames.load();
            const auto count = std::min ((size_t) frames, heard.size() - done);
            if (numInputs > 0)
                std::copy (inputs[0], inputs[0] + count, heard.begin() + (ptrdiff_t) done);
            heardFrames = done + count;
        });
        auto listening = openDevice (device, device, 256);
        EXPECT_NE (listening, nullptr);
        if (listening == nullptr)
            return result;
        listening->start (&listener);

        ShellCommandLog::runCommands (true);
        {
            std::unique_ptr<juce::AudioProcessor> throwaway (createPluginFilter());
            if (throwawayPrepared)
            {
                throwaway->setRateAndBufferSizeDetails (rate, block);
                throwaway->prepareToPlay (rate, block);
            }
        }

        std::unique_ptr<juce::AudioProcessor> live (createPluginFilter());
        live->setRateAndBufferSizeDetails (rate, block);
        live->prepareToPlay (rate, block);

        juce::AudioBuffer<float> audio (live->getTotalNumInputChannels(), block);
        juce::MidiBuffer midi;
        double phase = 0.0;
        auto due = std::chrono::steady_clock::now();
        for (auto b = 0; b < (int) (2.0 * rate / block); ++b)
        {
            for (auto i = 0; i < block; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / rate)
                for (auto c = 0; c < audio.getNumChannels(); ++c)
                    audio.setSample (c, i, 0.5f * (float) std::sin (phase));
            live->processBlock (audio, midi);
            due += std::chrono::microseconds ((int64_t) (block * 1.0e6 / rate));
            result.machineStalled = result.machineStalled || std::chrono::steady_clock::now() > due + 50ms;
            std::this_thread::sleep_until (due);
        }

        for (const auto& client : VirtualDevices::clientsOf (device))
            if (client.processId == (int) getpid())
                result.machineStalled = result.machineStalled || client.lateCycles > 0 || client.skips > 0;

        listening->stop();

        // From the tone's first sample on, for half a second: no stretch of silence.
        const auto end = heard.begin() + (ptrdiff_t) heardFrames.load();
        const auto first = std::find_if (heard.begin(), end, [] (float s) { return std::abs (s) > 0.01f; });
        EXPECT_GT (end - first, 24000) << "half a second of the tone reached the device";

        for (auto it = first, run = first; end - first > 24000 && it != first + 24000; ++it)
        {
            run = std::abs (*it) < 1.0e-4f ? run : it + 1;
            if (it + 1 - run == 8)
                ++result.holes;
            if (it + 1 - run >= 8)
                result.framesLost += it + 1 - run == 8 ? 8 : 1;
        }

        live.reset(); // its own flusher: closing the last instance still flushes
        std::this_thread::sleep_for (1500ms);
        EXPECT_EQ (StaleAudio::peakHeard (device, 100ms), 0.0f) << "the live instance's flusher silenced the device";
        ShellCommandLog::runCommands (false);
        return result;
    };

    for (const auto throwawayPrepared : { false, true })
    {
        SCOPED_TRACE (throwawayPrepared ? "the throwaway instance was prepared" : "the throwaway instance was never prepared");

        // A machine that stalls its threads makes holes of its own: such a run is tried again.
        auto result = runOnce (throwawayPrepared);
        for (auto attempt = 1; attempt < 3 && result.holes > 0 && result.machineStalled; ++attempt)
            result = runOnce (throwawayPrepared);

        EXPECT_EQ (result.holes, 0) << result.framesLost * 1000 / 48000 << " ms lost in the first half second";
    }
}

} // namespace
