#pragma once

#include <cstdint>

// Counts the heap allocations and releases (operator new/delete and the malloc family)
// that the current thread makes while a guard lives. Other threads are not counted.
class AllocationGuard
{
public:
    AllocationGuard();
    ~AllocationGuard();

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

    // Allocations plus releases since the guard was made.
    int64_t count() const;

    // False in sanitizer builds, whose runtimes own the allocator.
    static bool isAvailable();

private:
    int64_t start;
};
