#pragma once

#include "DeviceSegment.h"

#include <atomic>
#include <cstdint>

/*  How a device's input reads its loopback ring, on the device's I/O thread alone.

    At a fixed latency L, the cycle due at frame D reads the ring's frames D - B - L onwards.

    Adapting, it keeps its own read position and compares it with how far the device's writers
    have written. It starts at VirtualDeviceFormat::startingLatencyFrames. When a cycle would
    read frames no writer has written yet, it is late: it reads what is there, puts silence in
    place of the rest (the frames then come in the next cycle, none lost) and sets its latency
    to what it would have needed plus a cycle, the silence running on until it is reached. A cycle
    that finds the writers only just ahead of it (a near miss) makes it grow by a cycle as well,
    but only by adding frames inside a silence it hands on, so that it is ready before the writer
    is late without cutting a steady tone. After a long stretch without being late or a near miss
    it shrinks by a step, dropping frames only inside silence.
*/
class LoopbackReader
{
public:
    // latencySetting: a fixed latency in frames, or VirtualDeviceFormat::adaptiveLatency.
    void prepare (int latencySetting, int bufferSize) noexcept;

    // Reads the cycle due at deadlineFrame (on the segment's timeline) into the channels of the
    // ring listed in channelIndex.
    void read (DeviceSegment& segment, const int* channelIndex, int numChannels, float* const* destination,
               int64_t deadlineFrame) noexcept;

    bool isAdaptive() const noexcept { return adaptive; }

    // The latency now (from any thread), how many times it grew and the largest it reached.
    int latencyFrames() const noexcept { return currentLatency.load (std::memory_order_relaxed); }
    uint32_t growths() const noexcept { return growthCount; }
    int largestLatencyFrames() const noexcept { return largestLatency; }

    // The latency the device may need at most.
    int longestLatencyFrames() const noexcept;

private:
    void readAdapting (DeviceSegment&, const int* channelIndex, int numChannels, float* const* destination,
                       int64_t deadlineFrame) noexcept;
    void noteLate (int64_t latency, int64_t shortfall) noexcept;
    void noteNearMiss (int64_t latency) noexcept;
    void shrinkAfterACleanStretch() noexcept;
    int64_t framesToDrop (DeviceSegment&, int64_t latency, int64_t available, int64_t& keptBeforeDrop) const noexcept;

    bool adaptive = false;
    int bufferSize = 0;
    int fixedLatency = 0;

    // Adapting only: the next ring frame to hand on, and the latency aimed at.
    bool positioned = false;
    int64_t readPosition = 0;
    int targetLatency = 0;
    int wantedInSilence = 0; // after a near miss: grown to, silence added inside silence only
    bool growingInSilence = false;
    int64_t cleanFrames = 0;
    bool wasLate = false;
    uint32_t growthCount = 0;
    int largestLatency = 0;
    std::atomic<int> currentLatency { 0 };
};
