/*
 * Plays the DAW's part on a thread of its own: run sleeps until each block's deadline, feeds tone
 * or silence through the plug-ins, and hands watched output, events and click timings to fifos.
 * Once start is called, the buffers, tone phase and click timer belong to that thread. Call start
 * once, then join; the destructor also waits for the last block. The plug-ins are borrowed
 * pointers and must outlive the thread.
 */
#include "SoakHost.h"

#include "MonotonicClock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <pthread.h>
#include <sched.h>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float toneAmplitude = 0.25f;

// What the plug-ins count as a stalled host: 101 ms or more between two blocks, on the
// wall clock in whole milliseconds, read as they read it.
constexpr int64_t longGapMs = 101;

// Whole milliseconds make the gap depend on where the ticks fall: starts at 1000.9 and 1101.0 ms
// read as 1000 and 1101, so 100.1 ms counts as 101.
int64_t wallClockMs() noexcept
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (system_clock::now().time_since_epoch()).count();
}

// A block that takes a tenth of a second is one a listener hears.
constexpr int64_t slowBlockNs = 100'000'000;

// A DAW's audio thread: below the devices' I/O threads, above everything ordinary.
bool raisePriority() noexcept
{
    sched_param parameters {};
    // On Linux the FIFO maximum is 99, so this asks for 79. If refused, the run goes on at
    // ordinary priority.
    parameters.sched_priority = sched_get_priority_max (SCHED_FIFO) - 20;
    return pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters) == 0;
}

// A separate load and store are enough because only the host thread writes these atomics.
void keepWorst (std::atomic<int64_t>& worst, int64_t value) noexcept
{
    if (value > worst.load (std::memory_order_relaxed))
        worst.store (value, std::memory_order_relaxed);
}
} // namespace

SoakHost::SoakHost (std::vector<Track> tracksToRun, int channels, double rate, int size, double toneHz, double clickSeconds)
    : sampleRate (rate)
    , blockSize (size)
    , tracks (std::move (tracksToRun))
    , toneStep (2.0 * pi * toneHz / rate)
    , output (std::make_unique<BlockFifo<AudioBlock, 512>>())
    , eventFifo (std::make_unique<BlockFifo<Event, 1024>>())
    , roundTripFifo (std::make_unique<BlockFifo<RoundTrip, 64>>())
{
    // Clicks travel on the second channel, so with one channel clicks stays empty, and every later
    // use tests for that.
    if (clickSeconds > 0.0 && channels > 1)
        clicks.emplace (rate, clickSeconds);

    for (size_t index = 0; index < tracks.size(); ++index)
    {
        buffers.emplace_back (channels, blockSize);
        buffers.back().clear();
    }

    midi.ensureSize (256);
}

SoakHost::~SoakHost()
{
    join();
}

void SoakHost::start (int64_t startNs, int64_t blockCount)
{
    thread = std::thread ([this, startNs, blockCount] { run (startNs, blockCount); });
}

void SoakHost::join()
{
    if (thread.joinable())
        thread.join();
}

void SoakHost::note (Event::Type type, int64_t ns, int64_t value) noexcept
{
    eventFifo->push ({ ns, type, value });
}

void SoakHost::timeClicks (int64_t firstSample, int64_t dueNs) noexcept
{
    if (! clicks)
        return;

    for (size_t track = 0; track < tracks.size(); ++track)
    {
        if (int64_t samples = 0;
            tracks[track].watched && clicks->listen (buffers[track].getReadPointer (1), blockSize, firstSample, samples))
        {
            // Counted back from the block's deadline: 4410 samples at 44100 Hz date the click 100
            // ms before dueNs.
            const auto sentNs = dueNs - (int64_t) std::llround (1.0e9 * (double) samples / sampleRate);
            roundTripFifo->push ({ sentNs, samples });
        }
    }

    missedClicks.store (clicks->missed(), std::memory_order_relaxed);
}

void SoakHost::run (int64_t startNs, int64_t blockCount)
{
    realTime = raisePriority();
    const auto periodNs = 1.0e9 * blockSize / sampleRate;
    auto previousStart = startNs;
    int64_t previousStartMs = 0;

    for (int64_t index = 0; index < blockCount; ++index)
    {
        // Multiplied from startNs so that rounding never adds up: 256 samples at 44100 Hz last
        // 5,804,988.66 ns, and dropping that fraction at each block would lose about 0.4 ms an
        // hour.
        const auto dueNs = startNs + (int64_t) std::llround (periodNs * (double) index);
        const auto wakeAt = timespec { time_t (dueNs / 1'000'000'000), long (dueNs % 1'000'000'000) };

        // The deadline is absolute, so a sleep broken by a signal resumes without drift, and a
        // deadline already past returns at once, which lets late blocks catch up.
        while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeAt, nullptr) == EINTR)
        {}

        const auto blockStart = monotonicNs();
        const auto blockStartMs = wallClockMs();
        const auto lateness = blockStart - dueNs;
        keepWorst (worstLate, lateness);

        if (lateness > (int64_t) periodNs)
        {
            late.fetch_add (1, std::memory_order_relaxed);
            note (Event::Type::lateBlock, dueNs, lateness);
        }

        // The wall clock decides, but the value noted is monotonic, so it can be slightly under
        // 101 ms. The first block has no predecessor to compare with.
        if (index > 0 && blockStartMs - previousStartMs >= longGapMs)
        {
            gaps.fetch_add (1, std::memory_order_relaxed);
            note (Event::Type::longGap, previousStart, blockStart - previousStart);
        }

        previousStart = blockStart;
        previousStartMs = blockStartMs;

        // The tone is one signal: every track that gets it gets the same block.
        auto phase = tonePhase;

        for (size_t track = 0; track < tracks.size(); ++track)
        {
            auto& buffer = buffers[track];
            buffer.clear();

            if (tracks[track].getsTone)
            {
                phase = tonePhase;
                auto* first = buffer.getWritePointer (0);

                for (int sample = 0; sample < blockSize; ++sample)
                {
                    first[sample] = toneAmplitude * (float) std::sin (phase);
                    phase += toneStep;
                }

                for (int channel = 1; channel < buffer.getNumChannels(); ++channel)
                    buffer.copyFrom (channel, 0, buffer, 0, 0, blockSize);

                if (clicks)
                    clicks->write (buffer.getWritePointer (1), blockSize, index * blockSize);
            }

            tracks[track].plugin->processBlock (buffer, midi);
        }

        // Advanced once per block, after all tracks have used it, and wrapped so that sin keeps
        // its precision over a long run.
        tonePhase = std::fmod (tonePhase + toneStep * blockSize, 2.0 * pi);
        const auto blockEnd = monotonicNs();
        keepWorst (worstBlock, blockEnd - blockStart);

        if (blockEnd - blockStart > slowBlockNs)
            note (Event::Type::slowBlock, blockStart, blockEnd - blockStart);

        timeClicks (index * blockSize, dueNs);

        for (size_t track = 0; track < tracks.size(); ++track)
        {
            if (! tracks[track].watched)
                continue;

            AudioBlock block;
            // Stamped with the deadline, not the actual start, so a late host leaves the watched
            // timeline even.
            block.firstSampleNs = dueNs;
            block.count = std::min (blockSize, AudioBlock::largest);
            std::copy_n (buffers[track].getReadPointer (0), block.count, block.samples);
            output->push (block);
        }

        blocks.store (index + 1, std::memory_order_relaxed);
    }

    // Set last, in sequentially consistent order, so a thread that sees finished() true also sees
    // the final relaxed counters.
    done = true;
}
