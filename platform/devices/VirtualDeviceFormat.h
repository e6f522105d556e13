#pragma once

#include <cstddef>
#include <cstdint>

// The fixed format of every virtual device: what the companion's drivers offer.
namespace VirtualDeviceFormat
{
constexpr int sampleRate = 48000;
constexpr int numChannels = 2;

// Frames of the loopback ring; a power of two, and shorter than half a second so
// that the flusher's half second of silence clears it whole.
constexpr int ringFrames = 16384;

// The silence a program writes when it stops writing a device: half a second, as the
// flusher writes, which overwrites the whole ring.
constexpr int flushFrames = sampleRate / 2;

// Distance, in frames of the timeline, between the position an output writes and
// the position an input reads: a writer may start its cycle this late before a reader
// hears stale audio. A device installed with a fixed latency has it for every reader,
// within these bounds; otherwise each reader's latency adapts to the device's writers.
constexpr int smallestLatencyFrames = 64;
constexpr int largestLatencyFrames = 6144;
constexpr int adaptiveLatency = 0; // the installed setting of a device whose readers adapt

constexpr bool isLatency (int frames) noexcept
{
    return frames >= smallestLatencyFrames && frames <= largestLatencyFrames;
}

constexpr bool isLatencySetting (int frames) noexcept
{
    return frames == adaptiveLatency || isLatency (frames);
}

// An adapting reader starts at this latency and never goes below it: writers write a cycle
// ahead of the timeline, so on a quiet machine a few milliseconds of wake-up jitter are all
// there is to absorb.
constexpr int startingLatencyFrames = 256;

// A reader that finds itself late (it reached frames no writer had written yet) grows at once
// to the latency it would have needed plus a cycle, by at most this much a cycle.
constexpr int largestGrowthFrames = 2048;

// A cycle that finds the writers fewer frames than this ahead of what it reads is a near miss
// (a writer's wake-up this close to making the reader late): the reader grows, in silence only.
constexpr int nearMissFrames = startingLatencyFrames / 2;

// After this long without being late a reader shrinks back by a step, frames dropped only
// inside silence.
constexpr int shrinkAfterCleanFrames = 120 * sampleRate;
constexpr int smallestShrinkFrames = 64;

// What counts as silence for dropping frames: every channel at most this level (-80 dBFS)
// for a run at least this long, of which the frames dropped lie inside the middle.
constexpr float silenceLevel = 1.0e-4f;
constexpr int silentRunFrames = 64;
constexpr int silentRunGuardFrames = 16;

// How far a device's clock may run off the system's, in parts per million, for tests and
// demonstrations of clock drift: fast when positive, slow when negative.
constexpr int largestClockOffsetPpm = 10000;

constexpr bool isClockOffset (int ppm) noexcept
{
    return ppm >= -largestClockOffsetPpm && ppm <= largestClockOffsetPpm;
}

constexpr int smallestBufferSize = 16;
constexpr int largestBufferSize = 2048;
constexpr int bufferSizeStep = 32;
constexpr int defaultBufferSize = 512;

// 16, then every multiple of 32 up to 2048.
constexpr bool isBufferSize (int frames) noexcept
{
    return frames == smallestBufferSize
           || (frames >= bufferSizeStep && frames <= largestBufferSize && frames % bufferSizeStep == 0);
}

static_assert ((ringFrames & (ringFrames - 1)) == 0, "ring positions are masked");
static_assert (ringFrames < flushFrames, "the flusher's half second must cover the ring");
static_assert (isLatency (startingLatencyFrames), "an adapting reader starts at a latency a device may have");
static_assert (silentRunFrames > 2 * silentRunGuardFrames, "a silent run has room for dropped frames");
static_assert (ringFrames >= 2 * largestBufferSize + largestLatencyFrames + sampleRate / 10,
               "a reader must never see a writer's next lap");

// Where a frame of the timeline lies in the ring.
constexpr size_t ringIndex (int64_t position) noexcept
{
    return size_t (uint64_t (position) & uint64_t (ringFrames - 1));
}

// The longest stall after which an I/O thread still runs every missed cycle: its writes
// and reads then still fall within the ring, clear of any writer's next lap.
constexpr int longestCatchUpFrames (int latencyFrames) noexcept
{
    return ringFrames - 2 * largestBufferSize - latencyFrames;
}
} // namespace VirtualDeviceFormat
