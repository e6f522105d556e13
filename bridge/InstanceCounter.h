#pragma once

#include <atomic>
#include <cstdint>

// Counts the live processors of one plug-in type in the process. Only the first one
// alive uses the device; the host may create and destroy instances on any thread.
class InstanceCounter
{
public:
    // Counts one more instance; true when no other was alive (one atomic step).
    bool acquire() noexcept { return count.fetch_add (1) == 0; }

    // Counts one instance less, never going below zero.
    void release() noexcept
    {
        auto current = count.load();
        while (current > 0 && ! count.compare_exchange_weak (current, current - 1))
        {}
    }

    int32_t live() const noexcept { return count.load(); }

private:
    std::atomic<int32_t> count { 0 };
};
