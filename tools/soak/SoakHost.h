#pragma once

#include "BlockFifo.h"
#include "ClickRoundTrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

// The host's audio thread of a soak, as a DAW runs it: at real-time priority where the system
// allows it, one block per period at absolute deadlines, every block through every track's
// plug-in; blocks that fell behind are run at once, back to back, until the host has caught
// up. What it counts it counts in single relaxed atomics and hands over without a lock.
class SoakHost
{
public:
    struct Track
    {
        juce::AudioProcessor* plugin;
        bool getsTone; // the track's input is the test tone, else silence
        bool watched;  // the track's output goes to the watch
    };

    struct Event
    {
        enum class Type
        {
            lateBlock, // value: ns after its deadline
            longGap,   // value: ns since the previous block; the receive side starts over
            slowBlock  // value: ns the plug-ins took
        };

        int64_t ns = 0;
        Type type = Type::lateBlock;
        int64_t value = 0;
    };

    // A click's way there and back: when it left (CLOCK_MONOTONIC) and how long it took.
    struct RoundTrip
    {
        int64_t sentNs = 0;
        int64_t samples = 0;
    };

    // clickSeconds > 0: the second channel of the tracks that get the tone carries a click that
    // often instead of the tone, and the watched tracks' second channel is timed for its return.
    SoakHost (std::vector<Track> tracks, int channels, double sampleRate, int blockSize, double toneHz,
              double clickSeconds = 0.0);
    ~SoakHost();

    // Runs `blocks` blocks, the first one due at startNs (CLOCK_MONOTONIC).
    void start (int64_t startNs, int64_t blocks);
    void join();

    bool finished() const noexcept { return done.load(); }
    bool gotRealTimePriority() const noexcept { return realTime.load(); }

    BlockFifo<AudioBlock, 512>& watchedOutput() noexcept { return *output; }
    BlockFifo<Event, 1024>& events() noexcept { return *eventFifo; }
    BlockFifo<RoundTrip, 64>& roundTrips() noexcept { return *roundTripFifo; }
    int64_t clicksMissed() const noexcept { return missedClicks.load (std::memory_order_relaxed); }

    int64_t blocksRun() const noexcept { return blocks.load (std::memory_order_relaxed); }
    int64_t lateBlocks() const noexcept { return late.load (std::memory_order_relaxed); }
    int64_t longGaps() const noexcept { return gaps.load (std::memory_order_relaxed); }
    int64_t worstLatenessNs() const noexcept { return worstLate.load (std::memory_order_relaxed); }
    int64_t worstBlockNs() const noexcept { return worstBlock.load (std::memory_order_relaxed); }

    const double sampleRate;
    const int blockSize;

private:
    void run (int64_t startNs, int64_t blockCount);
    void note (Event::Type type, int64_t ns, int64_t value) noexcept;
    void timeClicks (int64_t firstSample, int64_t dueNs) noexcept;

    std::vector<Track> tracks;
    std::vector<juce::AudioBuffer<float>> buffers;
    juce::MidiBuffer midi;
    const double toneStep;
    double tonePhase = 0.0;

    std::unique_ptr<BlockFifo<AudioBlock, 512>> output;
    std::unique_ptr<BlockFifo<Event, 1024>> eventFifo;
    std::optional<ClickRoundTrip> clicks;
    std::unique_ptr<BlockFifo<RoundTrip, 64>> roundTripFifo;
    std::atomic<int64_t> missedClicks { 0 };
    std::atomic<int64_t> blocks { 0 }, late { 0 }, gaps { 0 }, worstLate { 0 }, worstBlock { 0 };
    std::atomic<bool> realTime { false }, done { false };
    std::thread thread;
};
