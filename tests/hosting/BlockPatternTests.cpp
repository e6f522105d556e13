// Every plug-in hosted from its VST3 and LV2 bundles, in real time with the companion's devices,
// takes the blocks hosts send: any size up to the prepared one, as hosts that vary their buffer
// or split it at loop points and automation send them, at 44.1, 48 and 96 kHz. A tone crosses
// whole (its level, no hole, no jump once primed), and no block allocates or takes a lock of
// the plug-in's own, from the first one on: with the device missing for seconds, too, until
// it is installed and picked up.

#include "AllocationCounter.h"
#include "DeviceNamespace.h"
#include "HostedBundles.h"
#include "LockCounter.h"
#include "TestDevices.h"
#include "ToneWatch.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <thread>

namespace
{
// The host plays one tone, the companion another, so that the host's own audio passed back is
// never taken for the device's; both make whole periods in the watch's windows at every rate
// below and at the devices' 48 kHz.
constexpr double hostToneHz = 600.0;
constexpr double deviceToneHz = 300.0;
constexpr float toneAmplitude = 0.5f;
constexpr int preparedBlock = 512;

// The devices keep the loopback latency they had before they adapted to the machine, so that no
// reader grows (leaving a hole of its own) while the tone is judged.
constexpr int deviceLatencyFrames = 2048;

// Where each plug-in's audio goes and comes from, and whether it tries a missing device again.
struct Role
{
    const char* name;
    const char* toDevice;   // nullptr: sends nothing
    const char* fromDevice; // nullptr: takes nothing
    bool retriesWhileMissing;
};

const Role roles[] {
    { "Brindlemoor Talkback", "To BM Talkback", "From BM Talkback", false },
    { "Brindlemoor Receive", nullptr, "From BM", true },
    { "Brindlemoor Send", "To BM", nullptr, true },
    { "Brindlemoor Talkback Receive", nullptr, "From BM Talkback", false },
    { "Brindlemoor Talkback Send", "To BM Talkback", nullptr, false },
};

const Role& roleOf (const HostedBundle& bundle)
{
    return *std::find_if (std::begin (roles), std::end (roles),
                          [&] (const Role& r) { return juce::String (r.name) == bundle.name; });
}

// The sizes of the blocks a host sends, block after block, none above the prepared size.
struct BlockPattern
{
    const char* name;
    double seconds;
    std::function<int (int block)> size;
};

// The steady pattern comes first: the tone watch is armed after a second of steady tone.
const BlockPattern blockPatterns[] {
    { "steady", 1.5, [] (int) { return preparedBlock; } },
    { "512/256", 0.4, [] (int b) { return b % 2 == 0 ? 512 : 256; } },
    { "480/32/1", 0.4, [] (int b) { return b % 3 == 0 ? 480 : (b % 3 == 1 ? 32 : 1); } },
    { "random", 0.4, [] (int b) { return 1 + juce::Random (0x31 + b).nextInt (preparedBlock); } },
    { "run of 1", 0.4, [] (int) { return 1; } },
    { "each different", 0.4, [] (int b) { return preparedBlock - (b * 37) % preparedBlock; } },
};

double secondsOf (const BlockPattern* first, const BlockPattern* last)
{
    auto seconds = 0.0;
    for (auto* p = first; p != last; ++p)
        seconds += p->seconds;
    return seconds;
}

// The host's side: blocks of a pattern, each filled with the tone and handed to the plug-in at
// the pace of the wall clock, the allocations and locks of every block counted.
class PacedHost
{
public:
    PacedHost (juce::AudioPluginInstance& pluginToRun, double sampleRate, double secondsToHear)
        : plugin (pluginToRun)
        , rate (sampleRate)
        , storage (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), preparedBlock)
        , due (std::chrono::steady_clock::now())
    {
        heard.reserve ((size_t) (secondsToHear * rate) + preparedBlock);
    }

    void play (const BlockPattern& pattern, const std::function<void (double secondsPlayed)>& onBlock = {})
    {
        const auto total = (juce::int64) (pattern.seconds * rate);
        juce::MidiBuffer midi;

        for (juce::int64 played = 0, b = 0; played < total; ++b)
        {
            const auto n = (int) std::min ((juce::int64) pattern.size ((int) b), total - played);
            for (auto c = 0; c < storage.getNumChannels(); ++c)
                for (auto i = 0; i < n; ++i)
                    storage.setSample (c, i, toneAmplitude * (float) std::sin (phaseStep * (double) (toneIndex + i)));
            toneIndex += n;

            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), storage.getNumChannels(), n);
            {
                const AllocationGuard allocations;
                const LockGuard locks;
                plugin.processBlock (block, midi);
                heapCalls += allocations.count();
                locksTaken += locks.count();
                mostLocksInABlock = std::max (mostLocksInABlock, (int) locks.count());
                lockObjects = std::max (lockObjects, locks.distinctLocks());
            }
            ++blocks;

            if (heard.size() + (size_t) n <= heard.capacity())
                heard.insert (heard.end(), block.getReadPointer (0), block.getReadPointer (0) + n);
            played += n;

            if (onBlock)
                onBlock ((double) heard.size() / rate);

            // Ahead of the wall clock by at most 2 ms, as a host's audio thread runs.
            due += std::chrono::nanoseconds ((juce::int64) (n * 1.0e9 / rate));
            if (due - std::chrono::steady_clock::now() > std::chrono::milliseconds (2))
                std::this_thread::sleep_until (due);
        }
    }

    // Nothing allocated, and no lock beyond the one JUCE's format wrappers hold around every
    // block (seen, so the count reaches into the bundle).
    void expectRealTimeSafe() const
    {
        EXPECT_EQ (heapCalls, 0) << "heap calls on the audio thread in " << blocks << " blocks";
        EXPECT_EQ (mostLocksInABlock, 1) << "locks in one block";
        EXPECT_EQ (lockObjects, 1) << "different locks taken on the audio thread";
    }

    std::vector<float> heard; // first channel, as the host got it back

private:
    juce::AudioPluginInstance& plugin;
    const double rate;
    const double phaseStep = 2.0 * juce::MathConstants<double>::pi * hostToneHz / rate;
    juce::AudioBuffer<float> storage;
    std::chrono::steady_clock::time_point due;
    juce::int64 toneIndex = 0;

    int64_t blocks = 0, heapCalls = 0, locksTaken = 0;
    int mostLocksInABlock = 0, lockObjects = 0;
};

// A thread that wakes every 5 ms for as long as it lives and notes how late it woke: a machine
// that stalls every thread for longer than a device's latency makes holes of its own.
class StallWatch
{
public:
    StallWatch()
        : thread ([this] {
            while (! stop)
            {
                const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds (5);
                std::this_thread::sleep_until (due);
                const auto late = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - due).count();
                latestMs = std::max (latestMs.load(), late);
            }
        })
    {}

    ~StallWatch()
    {
        stop = true;
        thread.join();
    }

    // Longer than the devices' loopback latency (43 ms) less what a block takes.
    bool machineStalled() const { return latestMs > 30.0; }

private:
    std::atomic<bool> stop { false };
    std::atomic<double> latestMs { 0.0 };
    std::thread thread;
};

// What a stretch of audio shows of the tone: when it first sounds, whether it is whole from a
// second of steady tone on, and its level there.
struct ToneReport
{
    double firstSoundSeconds = -1.0;
    double lastSoundSeconds = -1.0;
    double armedAfterSeconds = -1.0; // after the first sound
    int glitches = 0;
    std::string glitchTimes;
    double levelDb = -200.0; // median of 10 ms peaks once armed
};

ToneReport examineTone (const std::vector<float>& samples, double rate, double toneHz)
{
    ToneReport report;
    const auto loud = [] (float s) { return std::abs (s) > 0.05f; };
    const auto first = std::find_if (samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return report;

    const auto last = std::find_if (samples.rbegin(), samples.rend(), loud).base();
    report.firstSoundSeconds = (double) (first - samples.begin()) / rate;
    report.lastSoundSeconds = (double) (last - samples.begin()) / rate;

    const auto nsAt = [rate] (std::ptrdiff_t index) { return (int64_t) ((double) index * 1.0e9 / rate); };
    ToneWatch watch (toneHz, rate, [&] (const ToneWatch::Glitch& glitch) {
        report.glitchTimes += (glitch.kind == ToneWatch::Kind::hole ? "hole at " : "jump at ")
                              + std::to_string ((double) glitch.startNs / 1.0e9) + " s; ";
    });
    const auto start = first - samples.begin();
    watch.add (&*first, (int) (last - first), nsAt (start));
    watch.finish();
    report.glitches = watch.glitchCount();
    if (! watch.isArmed())
        return report;

    report.armedAfterSeconds = (double) (watch.armedAtNs() - nsAt (start)) / 1.0e9;
    const auto armedAt = (std::ptrdiff_t) ((double) watch.armedAtNs() * rate / 1.0e9);
    const auto window = (std::ptrdiff_t) (0.01 * rate);
    std::vector<float> peaks;
    for (auto i = armedAt; i + window <= last - samples.begin(); i += window)
    {
        auto peak = 0.0f;
        for (auto j = i; j < i + window; ++j)
            peak = std::max (peak, std::abs (samples[(size_t) j]));
        peaks.push_back (peak);
    }
    if (! peaks.empty())
    {
        std::nth_element (peaks.begin(), peaks.begin() + (std::ptrdiff_t) peaks.size() / 2, peaks.end());
        report.levelDb = juce::Decibels::gainToDecibels (peaks[peaks.size() / 2], -200.0f);
    }
    return report;
}

// What keeps the tone from having crossed whole, empty when nothing does: it must sound soon
// after the start and go on to the end of what was played, the watch must arm on the steady
// blocks before the others come, and find no glitch, and the level must hold.
std::string toneFaults (const std::vector<float>& samples, double rate, double toneHz, double secondsPlayed, const char* where)
{
    const auto report = examineTone (samples, rate, toneHz);
    std::string faults;
    const auto fault = [&] (bool failed, const std::string& what) {
        if (failed)
            faults += std::string (where) + ": " + what + "\n";
    };

    fault (report.firstSoundSeconds < 0.0, "the tone never arrived");
    fault (report.firstSoundSeconds > 0.6, "primed late, at " + std::to_string (report.firstSoundSeconds) + " s");
    fault (report.lastSoundSeconds < secondsPlayed - 0.1, "the tone stopped early");
    fault (report.armedAfterSeconds < 0.0 || report.armedAfterSeconds > 1.3, "the steady blocks were not whole");
    fault (report.glitches != 0, std::to_string (report.glitches) + " glitches: " + report.glitchTimes);
    fault (std::abs (report.levelDb - juce::Decibels::gainToDecibels (toneAmplitude)) > 0.5,
           "level " + std::to_string (report.levelDb) + " dB");
    return faults;
}

// The companion's ends of a plug-in's devices: a tone played into the device it takes from
// (for longer than any run), a recording of the device it sends to.
class CompanionEnds
{
public:
    explicit CompanionEnds (const Role& plugin) : role (plugin) {}

    ~CompanionEnds()
    {
        if (player != nullptr)
            player->kill();
        wav.deleteFile();
        toneFile.deleteFile();
    }

    void startPlaying (double seconds)
    {
        if (role.fromDevice == nullptr)
            return;

        writeTone (seconds);
        player = TestDevices::startPlaying (role.fromDevice, toneFile);
    }

    void startRecording (double seconds)
    {
        if (role.toDevice == nullptr)
            return;

        recorder = TestDevices::startRecording (role.toDevice, wav, seconds);
        std::this_thread::sleep_for (std::chrono::milliseconds (200)); // the recorder is listening
    }

    std::vector<float> recording()
    {
        if (recorder == nullptr)
            return {};

        EXPECT_TRUE (recorder->waitForProcessToFinish (20000));
        recorder.reset();
        return TestDevices::readRecording (wav);
    }

private:
    void writeTone (double seconds)
    {
        juce::AudioBuffer<float> tone (2, (int) (seconds * 48000.0));
        for (auto i = 0; i < tone.getNumSamples(); ++i)
        {
            const auto s = toneAmplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * deviceToneHz * i / 48000.0);
            tone.setSample (0, i, s);
            tone.setSample (1, i, s);
        }

        toneFile.deleteFile();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (toneFile.createOutputStream().release(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    const Role& role;
    const juce::File wav = juce::File::createTempFile (".wav");
    const juce::File toneFile = juce::File::createTempFile (".wav");
    std::unique_ptr<juce::ChildProcess> player, recorder;
};

class PrivateDevices : public testing::Environment
{
public:
    void SetUp() override { DeviceNamespace::usePrivate ("blocks"); }
};

const auto* const privateDevices = testing::AddGlobalTestEnvironment (new PrivateDevices);

class BlockPatterns : public testing::TestWithParam<HostedBundle>
{
protected:
    void SetUp() override { TestDevices::installAll (deviceLatencyFrames); }
    void TearDown() override { TestDevices::uninstallAll(); }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = host.load (GetParam(), 48000.0, preparedBlock, error);
        EXPECT_NE (instance, nullptr) << error;
        if (instance == nullptr)
            return {};

        // JUCE's host makes its own table of the plug-in's channels at its first block ever (a
        // DAW's host code is its own): one block before the plug-in is prepared again.
        juce::AudioBuffer<float> block (juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()),
                                        preparedBlock);
        juce::MidiBuffer midi;
        instance->prepareToPlay (48000.0, preparedBlock);
        instance->processBlock (block, midi);
        return instance;
    }

    const Role& role() const { return roleOf (GetParam()); }

    BundleHost host;
};

TEST_P (BlockPatterns, EverySizeUpToThePreparedOneCarriesTheToneWhole)
{
    if (! AllocationGuard::isAvailable() || ! LockGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime owns the allocator and the locks";

    const auto instance = load();
    ASSERT_NE (instance, nullptr);

    const auto seconds = secondsOf (std::begin (blockPatterns), std::end (blockPatterns));
    CompanionEnds companion (role());
    companion.startPlaying (3 * (seconds + 2.0));

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");

        // A machine that stalls every thread makes holes of its own: such a run is tried again.
        std::string faults;
        for (auto attempt = 0; attempt < 3; ++attempt)
        {
            const StallWatch stalls;
            companion.startRecording (seconds + 0.5);
            instance->prepareToPlay (rate, preparedBlock);
            PacedHost daw (*instance, rate, seconds);
            for (const auto& pattern : blockPatterns)
                daw.play (pattern);

            daw.expectRealTimeSafe();
            faults.clear();
            if (role().fromDevice != nullptr)
                faults += toneFaults (daw.heard, rate, deviceToneHz, seconds, "heard by the host");
            if (role().toDevice != nullptr)
                faults += toneFaults (companion.recording(), 48000.0, hostToneHz, seconds, "recorded at the device");
            if (faults.empty() || ! stalls.machineStalled())
                break;
        }
        EXPECT_TRUE (faults.empty()) << faults;
    }
}

// Three seconds of blocks of every size with the device missing, while the plug-in tries it
// again off the audio thread; then the device is installed. Send and Receive pick it up within
// a second, the others at their next preparation.
TEST_P (BlockPatterns, MissingDeviceAllocatesNothingAndIsPickedUpOnceInstalled)
{
    if (! AllocationGuard::isAvailable() || ! LockGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime owns the allocator and the locks";

    TestDevices::uninstallAll();
    const auto instance = load();
    ASSERT_NE (instance, nullptr);

    constexpr double missingSeconds = 3.0, installedSeconds = 1.5;
    const BlockPattern missing { "random, device missing", missingSeconds, blockPatterns[3].size };
    const BlockPattern installed { "random, device installed", installedSeconds, blockPatterns[3].size };

    instance->prepareToPlay (48000.0, preparedBlock);
    PacedHost daw (*instance, 48000.0, missingSeconds + installedSeconds);
    daw.play (missing);

    // The companion installs the devices and starts its ends while the host plays on.
    CompanionEnds companion (role());
    auto companionStarted = std::async (std::launch::async, [&companion] {
        TestDevices::installAll (deviceLatencyFrames);
        companion.startPlaying (installedSeconds + 2.0);
        companion.startRecording (installedSeconds);
    });
    daw.play (installed);
    companionStarted.get();
    daw.expectRealTimeSafe();

    // The host heard its own tone while the device was missing, then, where the plug-in takes
    // from the device and picked it up, the device's.
    const auto installedAt = (size_t) (missingSeconds * 48000.0);
    const std::vector<float> beforeInstalling (daw.heard.begin(), daw.heard.begin() + (std::ptrdiff_t) installedAt);
    EXPECT_EQ (toneFaults (beforeInstalling, 48000.0, hostToneHz, missingSeconds, "the host's own audio, the device missing"),
               "");

    if (role().fromDevice != nullptr)
    {
        // Picked up: the stream primes, and the host hears silence meanwhile.
        const std::vector<float> after (daw.heard.begin() + (std::ptrdiff_t) installedAt, daw.heard.end());
        const auto firstSilence = std::search_n (after.begin(), after.end(), 16, 0.0f, [] (float a, float b) { return a == b; });
        if (role().retriesWhileMissing)
        {
            EXPECT_LT ((double) (firstSilence - after.begin()) / 48000.0, 1.0) << "picked up within a second";
            EXPECT_TRUE (std::any_of (firstSilence, after.end(), [] (float x) { return std::abs (x) > 0.05f; }))
                << "then the device's tone";
        }
        else
        {
            EXPECT_EQ (firstSilence, after.end()) << "untouched until the next preparation";
        }
    }

    if (role().toDevice != nullptr)
    {
        const auto recorded = examineTone (companion.recording(), 48000.0, hostToneHz);
        if (role().retriesWhileMissing)
        {
            EXPECT_GE (recorded.firstSoundSeconds, 0.0) << "never picked up";
            EXPECT_LT (recorded.firstSoundSeconds, 1.0) << "picked up within a second";
        }
        else
        {
            EXPECT_LT (recorded.firstSoundSeconds, 0.0) << "nothing sent until the next preparation";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Bundles, BlockPatterns, testing::ValuesIn (hostedBundles()),
                          [] (const auto& row) { return caseNameOf (row.param); });
} // namespace
