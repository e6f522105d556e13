// Instances of one plug-in made and removed in one process as a user does in a DAW, through
// JUCE's own VST3 and LV2 hosts, while a host thread plays blocks through all of them in real
// time: one instance works at a time, whatever its format, and when it goes the oldest
// remaining one takes over. Each instance's input holds a level of its own, so what reaches
// the device tells who sent it; the companion plays a level of its own into the device a
// receiving plug-in takes from, so the host's blocks tell who received it.

#include "AllocationCounter.h"
#include "DeviceNamespace.h"
#include "HostedBundles.h"
#include "MessagePump.h"
#include "ShellCommandLog.h"
#include "TestDevices.h"
#include "TestNames.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace
{
using namespace std::chrono_literals;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double blockSeconds = blockSize / sampleRate;

// The level of instance A, B, C... at its input.
float levelOf (char instance)
{
    return 0.1f * (float) (instance - 'A' + 1);
}

// What the companion plays into the device a receiving plug-in takes from.
constexpr float companionLevel = 0.75f;

// A stretch of this many seconds at one level counts as heard.
constexpr double heardSeconds = 0.05;

struct PluginUnderTest
{
    const char* name;
    const char* toDevice;   // where a sending plug-in's audio goes, or nullptr
    const char* fromDevice; // what a receiving plug-in plays, or nullptr
    const char* flusher;    // started when an instance that opened its device goes, or nullptr
};

const PluginUnderTest talkback { "Brindlemoor Talkback", "To BM Talkback", nullptr, "BMtbFlush" };
const PluginUnderTest plugins[] {
    talkback,
    { "Brindlemoor Send", "To BM", nullptr, "BMsFlush" },
    { "Brindlemoor Talkback Send", "To BM Talkback", nullptr, "BMtbFlush" },
    { "Brindlemoor Receive", nullptr, "From BM", nullptr },
    { "Brindlemoor Talkback Receive", nullptr, "From BM Talkback", nullptr },
};

// A script of instances made and removed: "+A" makes A and plays it, "-A" removes it, "-A-B"
// removes A and B at once from two threads. Then the instances whose audio was heard, in order,
// and those whose removal starts a flusher.
struct Order
{
    const char* name;
    std::vector<const char*> steps;
    const char* heard;
    const char* flushed;
    bool takesOver;                 // the next instance is heard within a second of the working one's removal
    const char* mayFlush = nullptr; // may have taken over for a moment while the others went: then it flushes too
};

const Order secondTakesOver { "SecondTakesOver", { "+A", "+B", "-A" }, "AB", "A", true };
const Order orders[] {
    secondTakesOver,
    { "ANewcomerQueuesBehindTheOneTakingOver", { "+A", "+B", "-A", "+C" }, "AB", "A", true },
    { "ANewcomerWorksWhenNoneIsLeft", { "+A", "-A", "+B" }, "AB", "A", false },
    { "AWaiterGoingFirstChangesNothing", { "+A", "+B", "+C", "-B", "-A" }, "AC", "A", true },
    { "TwoRemovedAtOnce", { "+A", "+B", "+C", "-A-B" }, "AC", "A", true, "B" },
};

// Each row: a plug-in, the format of each instance (V: VST3, L: LV2) and an order.
struct TakeoverRow
{
    PluginUnderTest plugin;
    std::string formats;
    Order order;
};

std::ostream& operator<< (std::ostream& os, const TakeoverRow& row)
{
    return os << row.plugin.name << " " << row.formats << " " << row.order.name;
}

std::vector<TakeoverRow> takeoverRows()
{
    std::vector<TakeoverRow> rows;

    // Every order for the talkback, all of one format, and one format each.
    for (const auto& order : orders)
        for (const auto* formats : { "VVV", "LLL" })
            rows.push_back ({ talkback, formats, order });

    rows.push_back ({ talkback, "VL", secondTakesOver });
    rows.push_back ({ talkback, "LV", secondTakesOver });
    rows.push_back ({ talkback, "VL", { "OtherFormatNeverWorksBeside", { "+A", "+B" }, "A", "", false } });

    // The user's case for every other plug-in, in both formats.
    for (const auto& plugin : plugins)
        if (&plugin != &plugins[0])
            for (const auto* formats : { "VV", "LL" })
                rows.push_back ({ plugin, formats, secondTakesOver });

    return rows;
}

std::string caseName (const testing::TestParamInfo<TakeoverRow>& info)
{
    const auto& row = info.param;
    return testNameOf (row.plugin.name) + "_" + row.formats.substr (0, 2) + "_" + row.order.name;
}

//==============================================================================
// A DAW's audio thread: every block period, one block through each track's plug-in, each
// track's input at its instance's level.
class RealTimeHost
{
public:
    struct Track
    {
        char name;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::AudioBuffer<float> block;
        int64_t heapCalls = 0; // on the audio thread, from the first block after preparation on
    };

    RealTimeHost()
    {
        carriers.reserve (4096);
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeHost()
    {
        stop = true;
        thread.join();
    }

    void add (std::unique_ptr<Track> track)
    {
        const std::lock_guard<std::mutex> hold (lock);
        tracks.push_back (std::move (track));
    }

    std::unique_ptr<Track> remove (char name)
    {
        const std::lock_guard<std::mutex> hold (lock);
        for (auto it = tracks.begin(); it != tracks.end(); ++it)
        {
            if ((*it)->name == name)
            {
                auto track = std::move (*it);
                tracks.erase (it);
                return track;
            }
        }

        ADD_FAILURE() << "no instance " << name;
        return {};
    }

    // Per block played, the track whose output carried the companion's level, or '.'.
    std::string carriersOfTheCompanion()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return carriers;
    }

    std::vector<std::unique_ptr<Track>> removeAll()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return std::move (tracks);
    }

private:
    void run()
    {
        auto due = std::chrono::steady_clock::now();
        juce::MidiBuffer midi;

        while (! stop)
        {
            {
                const std::lock_guard<std::mutex> hold (lock);
                auto carrier = '.';

                for (auto& track : tracks)
                {
                    auto& block = track->block;
                    for (auto c = 0; c < block.getNumChannels(); ++c)
                        juce::FloatVectorOperations::fill (block.getWritePointer (c), levelOf (track->name), blockSize);

                    {
                        AllocationGuard guard;
                        track->instance->processBlock (block, midi);
                        track->heapCalls += guard.count();
                    }

                    const auto range = block.findMinMax (0, 0, blockSize);
                    if (std::abs (range.getStart() - companionLevel) < 0.01f
                        && std::abs (range.getEnd() - companionLevel) < 0.01f)
                        carrier = track->name;
                }

                carriers.push_back (carrier);
            }

            due += std::chrono::microseconds ((int64_t) (blockSeconds * 1.0e6));
            std::this_thread::sleep_until (due);
        }
    }

    std::mutex lock;
    std::vector<std::unique_ptr<Track>> tracks;
    std::string carriers;
    std::atomic<bool> stop { false };
    std::thread thread;
};

// What a stretch of audio tells, window by window (a window is one letter): the instances
// heard in order, each at least heardSeconds long, a repeat after silence counted once; and the
// longest silence between two different ones.
struct Heard
{
    std::string instances;
    double longestChangeSeconds = 0.0;
};

Heard heardIn (const std::string& windows, double windowSeconds)
{
    Heard heard;
    const auto shortestRun = (size_t) std::ceil (heardSeconds / windowSeconds);
    size_t lastRunEnd = 0;

    for (size_t start = 0; start < windows.size();)
    {
        auto end = start;
        while (end < windows.size() && windows[end] == windows[start])
            ++end;

        const auto letter = windows[start];
        if (letter >= 'A' && letter <= 'Z' && end - start >= shortestRun)
        {
            if (heard.instances.empty() || heard.instances.back() != letter)
            {
                if (! heard.instances.empty())
                    heard.longestChangeSeconds =
                        std::max (heard.longestChangeSeconds, (double) (start - lastRunEnd) * windowSeconds);
                heard.instances += letter;
            }
            lastRunEnd = end;
        }

        start = end;
    }

    return heard;
}

// A recording, in windows of 10 ms: the instance whose level it held throughout, '.' for silence,
// '?' for anything else.
std::string windowsOfRecording (const std::vector<float>& recording, const std::string& instances)
{
    constexpr size_t window = 480;
    std::string windows;

    for (size_t start = 0; start + window <= recording.size(); start += window)
    {
        const auto [low, high] =
            std::minmax_element (recording.begin() + (long) start, recording.begin() + (long) (start + window));
        auto letter = std::max (std::abs (*low), std::abs (*high)) < 1.0e-4f ? '.' : '?';

        for (const auto name : instances)
            if (std::abs (*low - levelOf (name)) < 0.005f && std::abs (*high - levelOf (name)) < 0.005f)
                letter = name;

        windows += letter;
    }

    return windows;
}

juce::File writeCompanionLevel (double seconds)
{
    const auto file = juce::File::createTempFile (".wav");
    juce::AudioBuffer<float> level (2, (int) (seconds * sampleRate));
    for (auto c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (level.getWritePointer (c), companionLevel, level.getNumSamples());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (level, 0, level.getNumSamples());
    return file;
}

class PrivateDevicesAndFlushers : public testing::Environment
{
public:
    void SetUp() override
    {
        DeviceNamespace::usePrivate ("takeover");
        // The flushers run for real: a removed instance leaves silence, not its last audio.
        ShellCommandLog::runCommands (true);
    }
};

const auto* const juceHost = testing::AddGlobalTestEnvironment (new JuceHost);
const auto* const devicesAndFlushers = testing::AddGlobalTestEnvironment (new PrivateDevicesAndFlushers);
const auto* const lv2Home = testing::AddGlobalTestEnvironment (new PrivateLv2Home);

class Takeover : public testing::TestWithParam<TakeoverRow>
{
protected:
    void SetUp() override { TestDevices::installAll(); }
    void TearDown() override { TestDevices::uninstallAll(); }

    const TakeoverRow& row() const { return GetParam(); }

    static constexpr auto madeSlot = 700ms;     // to load, prepare and be heard
    static constexpr auto removedSlot = 1200ms; // to be silenced, and the next one heard

    std::chrono::milliseconds scriptLength() const
    {
        std::chrono::milliseconds length {};
        for (const juce::String step : row().order.steps)
            length += step.startsWith ("+") ? madeSlot : removedSlot;
        return length;
    }

    const HostedBundle& bundleOf (char instance) const
    {
        const auto format =
            row().formats[(size_t) (instance - 'A') % row().formats.size()] == 'V' ? BundleFormat::vst3 : BundleFormat::lv2;
        for (const auto& bundle : hostedBundles())
            if (bundle.format == format && juce::String (bundle.name) == row().plugin.name)
                return bundle;

        throw std::logic_error ("no such bundle");
    }

    void make (char name)
    {
        juce::String error;
        const auto& bundle = bundleOf (name);
        auto instance = bundleHost.load (bundle, sampleRate, blockSize, error);
        ASSERT_NE (instance, nullptr) << error;

        // JUCE's hosts make their own channel tables at an instance's first block: one block
        // before the preparation a DAW makes when it starts playing.
        auto track = std::make_unique<RealTimeHost::Track>();
        track->name = name;
        track->block.setSize (juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()),
                              blockSize);
        juce::MidiBuffer midi;
        instance->prepareToPlay (sampleRate, blockSize);
        instance->processBlock (track->block, midi);
        instance->prepareToPlay (sampleRate, blockSize);
        track->instance = std::move (instance);
        host.add (std::move (track));
    }

    // Removes the instances named in the step, each on a thread of its own when there are more;
    // JUCE's VST3 host hands the end of each instance to the message thread, which runs meanwhile.
    void remove (const juce::String& names)
    {
        std::vector<std::unique_ptr<RealTimeHost::Track>> removed;
        for (const auto name : names.removeCharacters ("-"))
            removed.push_back (host.remove ((char) name));

        ShellCommandLog::clear();
        std::atomic<size_t> ended { 0 };
        std::vector<std::thread> ends;
        for (auto& track : removed)
        {
            expectNothingAllocated (*track);
            ends.emplace_back ([&track, &ended] {
                track.reset();
                ++ended;
            });
        }

        EXPECT_TRUE (pumpMessagesUntil ([&] { return ended == removed.size(); }, 10000));
        for (auto& end : ends)
            end.join();

        // Two instances ending at once may log their flushers in either order: they are counted.
        const auto hasFlusher = row().plugin.flusher != nullptr;
        auto least = 0, most = 0;
        for (const auto name : names.removeCharacters ("-"))
        {
            const auto flushes = hasFlusher && juce::String (row().order.flushed).containsChar (name);
            const auto mayFlush = hasFlusher && juce::String (row().order.mayFlush).containsChar (name);
            least += flushes ? 1 : 0;
            most += flushes || mayFlush ? 1 : 0;
        }

        const auto started = flushersStarted();
        EXPECT_GE (started, least) << "a flusher for each removed instance that opened its device";
        EXPECT_LE (started, most) << "none for an instance that never opened its device";
    }

    int flushersStarted() const
    {
        auto started = 0;
        for (const auto& command : ShellCommandLog::commands())
            started += row().plugin.flusher != nullptr && juce::String (command).contains (row().plugin.flusher) ? 1 : 0;
        return started;
    }

    static void expectNothingAllocated (const RealTimeHost::Track& track)
    {
        if (AllocationGuard::isAvailable())
        {
            EXPECT_EQ (track.heapCalls, 0) << "heap calls on the audio thread through " << track.name;
        }
    }

    void runScript()
    {
        auto due = std::chrono::steady_clock::now();
        for (const juce::String step : row().order.steps)
        {
            SCOPED_TRACE (step);
            if (step.startsWith ("+"))
                make ((char) step[1]);
            else
                remove (step);

            due += step.startsWith ("+") ? madeSlot : removedSlot;
            pumpMessagesUntil ([due] { return std::chrono::steady_clock::now() >= due; }, 5000);
        }
    }

    BundleHost bundleHost;
    RealTimeHost host;
};

TEST_P (Takeover, TheOldestRemainingInstanceWorks)
{
    const auto& plugin = row().plugin;
    const auto scriptSeconds = std::chrono::duration<double> (scriptLength()).count();
    const auto wav = juce::File::createTempFile (".wav");
    std::unique_ptr<juce::ChildProcess> recording, companion;
    juce::File companionWav;

    if (plugin.toDevice != nullptr)
    {
        recording = TestDevices::startRecording (plugin.toDevice, wav, scriptSeconds + 0.5);
        std::this_thread::sleep_for (200ms); // the recorder is listening
    }
    if (plugin.fromDevice != nullptr)
    {
        companionWav = writeCompanionLevel (scriptSeconds + 2.0);
        companion = std::make_unique<juce::ChildProcess>();
        ASSERT_TRUE (
            companion->start (juce::StringArray { BMDEV_PATH, "play", plugin.fromDevice, companionWav.getFullPathName() }, 0));
    }

    runScript();

    const auto instances = juce::String (row().order.heard);
    for (auto& track : host.removeAll())
        expectNothingAllocated (*track);

    Heard heard;
    if (recording != nullptr)
    {
        ASSERT_TRUE (recording->waitForProcessToFinish (10000));
        heard = heardIn (windowsOfRecording (TestDevices::readRecording (wav), "ABCD"), 0.01);
    }
    else
    {
        heard = heardIn (host.carriersOfTheCompanion(), blockSeconds);
    }
    wav.deleteFile();
    companionWav.deleteFile();

    EXPECT_EQ (heard.instances, instances.toStdString()) << "the instances heard, in order";
    if (row().order.takesOver)
    {
        EXPECT_LT (heard.longestChangeSeconds, 1.0) << "from the working instance's removal to the next one heard";
    }
    RecordProperty ("longestChangeMilliseconds", (int) (heard.longestChangeSeconds * 1000.0));
}

INSTANTIATE_TEST_SUITE_P (Orders, Takeover, testing::ValuesIn (takeoverRows()), caseName);
} // namespace
