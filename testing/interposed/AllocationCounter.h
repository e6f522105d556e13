#pragma once

#include <cstdint>

// Counts the heap allocations and releases (operator new/delete and the malloc family) made
// while a guard lives: by the thread that made it, or by every thread of the process (for a
// thread the test does not run on, such as a device's I/O thread).
class AllocationGuard
{
public:
    enum Threads
    {
        thisThread,
        allThreads
    };

    explicit AllocationGuard (Threads threadsToCount = thisThread);
    ~AllocationGuard();

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

    // Allocations plus releases since the guard was made.
    int64_t count() const;

    // False in sanitizer builds, whose runtimes own the allocator.
    static bool isAvailable();

private:
    const Threads threads;
    const int64_t start;
};
