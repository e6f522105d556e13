#include "LoopbackReader.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace Format = VirtualDeviceFormat;
using Format::ringIndex;

void copyFromRing (DeviceSegment& segment, const int* channelIndex, int numChannels, float* const* destination, int offset,
                   int64_t first, int count) noexcept
{
    for (int index = 0; index < numChannels; ++index)
    {
        const auto* ring = segment.channel (channelIndex[index]);
        auto* samples = destination[index] + offset;

        for (int frame = 0; frame < count; ++frame)
            samples[frame] = ring[ringIndex (first + frame)].load (std::memory_order_relaxed);
    }
}

void clear (float* const* destination, int numChannels, int offset, int count) noexcept
{
    for (int index = 0; index < numChannels; ++index)
        std::fill_n (destination[index] + offset, count, 0.0f);
}

// Every channel of the ring at that frame, not only those read: dropping it cuts nothing heard.
bool isSilent (DeviceSegment& segment, int64_t position) noexcept
{
    for (int channel = 0; channel < Format::numChannels; ++channel)
        if (! (std::abs (segment.channel (channel)[ringIndex (position)].load (std::memory_order_relaxed))
               <= Format::silenceLevel))
            return false;

    return true;
}

// A silence of at least silentRunFrames in [from, limit): the first frame past its guard (no
// later than latestAfterGuard) and its length; a length of 0 when there is none.
struct SilentRun
{
    int64_t afterGuard = 0;
    int64_t length = 0;
};

SilentRun firstSilentRun (DeviceSegment& segment, int64_t from, int64_t latestAfterGuard, int64_t limit) noexcept
{
    auto runStart = from;

    for (auto position = from; position <= limit; ++position)
    {
        if (position < limit && isSilent (segment, position))
            continue;

        const auto afterGuard = runStart + Format::silentRunGuardFrames;
        if (afterGuard > latestAfterGuard)
            return {};

        if (position - runStart >= Format::silentRunFrames)
            return { afterGuard, position - runStart };

        runStart = position + 1;
    }

    return {};
}
} // namespace

void LoopbackReader::prepare (int latencySetting, int newBufferSize) noexcept
{
    adaptive = latencySetting == Format::adaptiveLatency;
    bufferSize = newBufferSize;
    fixedLatency = adaptive ? 0 : latencySetting;
    positioned = false;
    targetLatency = Format::startingLatencyFrames;
    wantedInSilence = 0;
    growingInSilence = false;
    cleanFrames = 0;
    wasLate = false;
    growthCount = 0;
    largestLatency = adaptive ? Format::startingLatencyFrames : fixedLatency;
    currentLatency.store (largestLatency);
}

int LoopbackReader::longestLatencyFrames() const noexcept
{
    return adaptive ? Format::largestLatencyFrames : fixedLatency;
}

void LoopbackReader::read (DeviceSegment& segment, const int* channelIndex, int numChannels, float* const* destination,
                           int64_t deadlineFrame) noexcept
{
    if (adaptive)
        readAdapting (segment, channelIndex, numChannels, destination, deadlineFrame);
    else
        copyFromRing (segment, channelIndex, numChannels, destination, 0, deadlineFrame - bufferSize - fixedLatency, bufferSize);

    segment.publishLatency (currentLatency.load (std::memory_order_relaxed), growthCount, largestLatency);
}

void LoopbackReader::readAdapting (DeviceSegment& segment, const int* channelIndex, int numChannels, float* const* destination,
                                   int64_t deadlineFrame) noexcept
{
    // The timeline frame that the cycle's first input frame stands for.
    const auto cycleStart = deadlineFrame - bufferSize;
    auto latency = cycleStart - readPosition;

    // The first cycle, or the timeline moved on past a stall too long to catch up.
    if (! positioned || latency < 0 || latency > Format::largestLatencyFrames)
    {
        readPosition = cycleStart - targetLatency;
        latency = targetLatency;
        positioned = true;
    }

    // Silence goes in, the ring waiting, while the latency falls short of its aim.
    const auto owed = (int) std::clamp<int64_t> (targetLatency - latency, 0, bufferSize);
    const auto newest = segment.newestWritten (readPosition + bufferSize);
    const auto available = newest == ClientSlot::notWriting ? int64_t (Format::ringFrames) : newest - readPosition;
    const auto late = available < bufferSize - owed;

    if (late)
        noteLate (latency, bufferSize - owed - available);
    else if (available - (bufferSize - owed) < Format::nearMissFrames)
        noteNearMiss (latency);
    else
        shrinkAfterACleanStretch();

    // One lateness lasts while the silence it called for goes on.
    wasLate = late || (wasLate && owed > 0);

    // Frames not yet written are not read, as long as the latency may still grow to wait for them.
    auto inserted = (int) std::clamp<int64_t> (targetLatency - latency, 0, bufferSize);

    if (late)
        inserted = (int) std::max<int64_t> (inserted, bufferSize - std::max<int64_t> (available, 0));

    inserted = (int) std::min<int64_t> (inserted, std::max<int64_t> (0, Format::largestLatencyFrames - latency));

    // Growing after a near miss: silence added inside a silence the cycle hands on.
    const auto silence = inserted == 0 && ! late && wantedInSilence > targetLatency
                             ? firstSilentRun (segment, readPosition, readPosition + bufferSize - 1,
                                               readPosition + std::min<int64_t> (available, bufferSize + Format::silentRunFrames))
                             : SilentRun {};
    const auto growsInSilence = silence.length > 0;
    const auto keptBeforeSilence = silence.afterGuard - readPosition;

    if (growsInSilence)
    {
        inserted = (int) std::min<int64_t> (wantedInSilence - targetLatency, bufferSize - keptBeforeSilence);

        // One near miss, however many silences its growth takes, is one growth.
        if (! growingInSilence)
            ++growthCount;

        targetLatency += inserted;
        growingInSilence = wantedInSilence > targetLatency;
    }

    const auto taken = bufferSize - inserted;
    int64_t keptBeforeDrop = 0;
    const auto dropped = inserted == 0 ? framesToDrop (segment, latency, available, keptBeforeDrop) : 0;

    if (growsInSilence)
    {
        // The frames up to the silence's guard, the silence added, then the ring on from there.
        copyFromRing (segment, channelIndex, numChannels, destination, 0, readPosition, (int) keptBeforeSilence);
        clear (destination, numChannels, (int) keptBeforeSilence, inserted);
        copyFromRing (segment, channelIndex, numChannels, destination, (int) keptBeforeSilence + inserted,
                      readPosition + keptBeforeSilence, taken - (int) keptBeforeSilence);
    }
    else if (dropped > 0)
    {
        // Shrinking: frames left out from the middle of a silence.
        copyFromRing (segment, channelIndex, numChannels, destination, 0, readPosition, (int) keptBeforeDrop);
        copyFromRing (segment, channelIndex, numChannels, destination, (int) keptBeforeDrop,
                      readPosition + keptBeforeDrop + dropped, bufferSize - (int) keptBeforeDrop);
    }
    else if (late)
    {
        // What the writers wrote, then silence where the rest will follow.
        copyFromRing (segment, channelIndex, numChannels, destination, 0, readPosition, taken);
        clear (destination, numChannels, taken, inserted);
    }
    else
    {
        // A silence that goes on first, then the ring from where it stopped.
        clear (destination, numChannels, 0, inserted);
        copyFromRing (segment, channelIndex, numChannels, destination, inserted, readPosition, taken);
    }

    readPosition += taken + dropped;

    const auto nextLatency = (int) std::clamp<int64_t> (deadlineFrame - readPosition, 0, Format::largestLatencyFrames);
    largestLatency = std::max (largestLatency, nextLatency);
    currentLatency.store (nextLatency, std::memory_order_relaxed);
}

void LoopbackReader::noteLate (int64_t latency, int64_t shortfall) noexcept
{
    cleanFrames = 0;

    // What this cycle would have needed, and a cycle more for the next writer's wake-up.
    const auto needed = latency + shortfall + bufferSize;
    const auto grown = (int) std::min<int64_t> (
        { needed, int64_t (targetLatency) + Format::largestGrowthFrames, int64_t (Format::largestLatencyFrames) });

    if (grown <= targetLatency)
        return;

    // One lateness, however many cycles it lasts, is one growth.
    if (! wasLate)
        ++growthCount;

    targetLatency = grown;
}

void LoopbackReader::noteNearMiss (int64_t latency) noexcept
{
    cleanFrames = 0;

    if (wantedInSilence <= targetLatency)
        growingInSilence = false;

    // A cycle more than now, as a late reader grows, but only where the audio is silent.
    wantedInSilence = (int) std::min<int64_t> ({ std::max<int64_t> (wantedInSilence, latency + bufferSize),
                                                 int64_t (targetLatency) + Format::largestGrowthFrames,
                                                 int64_t (Format::largestLatencyFrames) });
}

void LoopbackReader::shrinkAfterACleanStretch() noexcept
{
    cleanFrames += bufferSize;

    if (cleanFrames < Format::shrinkAfterCleanFrames || targetLatency <= Format::startingLatencyFrames)
        return;

    const auto step = std::max (Format::smallestShrinkFrames, (targetLatency - Format::startingLatencyFrames) / 4);
    targetLatency = std::max (Format::startingLatencyFrames, targetLatency - step);
    wantedInSilence = std::min (wantedInSilence, targetLatency);
    cleanFrames = 0;
}

int64_t LoopbackReader::framesToDrop (DeviceSegment& segment, int64_t latency, int64_t available,
                                      int64_t& keptBeforeDrop) const noexcept
{
    const auto wanted = std::min<int64_t> ({ latency - targetLatency, bufferSize, available - bufferSize });

    if (wanted <= 0)
        return 0;

    // The first long enough silence among the frames this cycle reads and those it may leave out;
    // the frames dropped start a guard's length into it, within what the cycle hands on.
    const auto silence = firstSilentRun (segment, readPosition, readPosition + bufferSize, readPosition + bufferSize + wanted);

    if (silence.length > 0)
    {
        keptBeforeDrop = silence.afterGuard - readPosition;
        return std::min (wanted, silence.length - 2 * Format::silentRunGuardFrames);
    }

    return 0;
}
