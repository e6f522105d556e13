#include "ManualClock.h"

#include <algorithm>

ManualClock& ManualClock::instance()
{
    static ManualClock clock;
    return clock;
}

void ManualClock::add (ClockedDevice& device, int cycleFrames)
{
    const std::lock_guard<std::recursive_mutex> hold (lock);
    entries.push_back ({ &device, cycleFrames, now + cycleFrames, nextOrder++ });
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

    for (auto& entry : entries)
        if (entry.nextDeadline <= frame
            && (earliest == nullptr
                || std::make_pair (entry.nextDeadline, entry.order) < std::make_pair (earliest->nextDeadline, earliest->order)))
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
        now = entry->nextDeadline;
        entry->nextDeadline += entry->cycleFrames;

        if (! device.runCycle (now, nullptr))
        {
            remove (device);
            device.reportRemoval();
        }
    }

    now = target;
}

int64_t ManualClock::position()
{
    const std::lock_guard<std::recursive_mutex> hold (lock);
    return now;
}
