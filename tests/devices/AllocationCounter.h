#pragma once

// Counts heap allocations (operator new, and malloc outside sanitizer builds) made by
// any thread while a guard is alive.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    int count() const noexcept;
};
