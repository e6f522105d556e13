#pragma once

#include <cstdint>

// Counts the heap allocations (malloc, calloc, realloc, and operator new through them) made
// on the calling thread while a Scope is alive, including those of plug-ins loaded into the
// process: the test executable exports its allocation functions, so bundles call them too.
namespace AllocationCounter
{
class Scope
{
public:
    Scope();
    ~Scope();

    std::int64_t allocations() const;

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;
};
} // namespace AllocationCounter
