#pragma once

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
// hears stale audio. Each device has its own, chosen when it is installed, within these
// bounds. The default (43 ms) covers the wake-up lateness measured on a busy 2-core
// virtual machine, short of the stalls of the whole machine that hold up every thread.
constexpr int loopbackLatencyFrames = 2048;
constexpr int smallestLatencyFrames = 64;
constexpr int largestLatencyFrames = 6144;

constexpr bool isLatency (int frames) noexcept
{
    return frames >= smallestLatencyFrames && frames <= largestLatencyFrames;
}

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
static_assert (isLatency (loopbackLatencyFrames), "the default latency is one a device may have");
static_assert (ringFrames >= 2 * largestBufferSize + largestLatencyFrames + sampleRate / 10,
               "a reader must never see a writer's next lap");

// The longest stall after which an I/O thread still runs every missed cycle: its writes
// and reads then still fall within the ring, clear of any writer's next lap.
constexpr int longestCatchUpFrames (int latencyFrames) noexcept
{
    return ringFrames - 2 * largestBufferSize - latencyFrames;
}
} // namespace VirtualDeviceFormat
