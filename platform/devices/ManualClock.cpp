/*
 * Runs the cycles of registered devices on the thread that calls advance, in order of their
 * deadlines. The position is kept in system frames and each deadline in its device's own, so
 * PpmScaling converts between them. The recursive lock lets a cycle call back into the clock from
 * inside advance.
 */
#include "ManualClock.h"

#include "PpmScaling.h"

#include <algorithm>

ManualClock& ManualClock::instance()
{
    static ManualClock clock;
    return clock;
}

void ManualClock::add (ClockedDevice& device, int cycleFrames, int clockPpm)
{
    const std::lock_guard<std::recursive_mutex> hold (lock);
    entries.push_back ({ &device, cycleFrames, clockPpm, PpmScaling::otherAt (now, clockPpm) + cycleFrames, nextOrder++ });
}

void ManualClock::remove (ClockedDevice& device)
{
    const std::lock_guard<std::recursive_mutex> hold (lock);
    entries.erase (
        std::remove_if (entries.begin(), entries.end(), [&device] (const Entry& entry) { return entry.device == &device; }),
        entries.end());
}

ManualClock::Entry* ManualClock::nextDueBy (int64_t frame)
{
    Entry* earliest = nullptr;

    const auto dueAt = [] (const Entry& entry) { return PpmScaling::firstReaching (entry.nextDeadline, entry.clockPpm); };

    // Devices due at the same system frame run in the order they were added.
    for (auto& entry : entries)
        if (entry.nextDeadline <= PpmScaling::otherAt (frame, entry.clockPpm)
            && (earliest == nullptr
                || std::make_pair (dueAt (entry), entry.order) < std::make_pair (dueAt (*earliest), earliest->order)))
            earliest = &entry;

    return earliest;
}

void ManualClock::advance (int frames)
{
    const std::lock_guard<std::recursive_mutex> hold (lock);
    const auto target = now + frames;

    // Each step looks the list up again: a cycle may start or stop devices.
    while (auto* entry = nextDueBy (target))
    {
        auto& device = *entry->device;
        const auto deadline = entry->nextDeadline;
        now = PpmScaling::firstReaching (deadline, entry->clockPpm);
        // Moved on before the cycle runs, since a device added or removed in there can shift the
        // vector and leave entry dangling.
        entry->nextDeadline += entry->cycleFrames;

        if (! device.runCycle (deadline, nullptr))
        {
            remove (device);
            device.reportRemoval();
        }
    }

    // With no clock offset and 64-frame cycles added at 0, advancing by 150 runs deadlines 64 and
    // 128, then ends at 150.
    now = target;
}

int64_t ManualClock::position()
{
    const std::lock_guard<std::recursive_mutex> hold (lock);
    return now;
}
