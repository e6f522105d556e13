/*
 * Replaces the C allocation functions with ones that add to a per-thread tally while a Scope is
 * alive, then forward to glibc's own entry points, since calling malloc here would recurse.
 */
#include "AllocationCounter.h"

#include <cstddef>

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
}

namespace
{
thread_local bool counting = false;
thread_local std::int64_t counted = 0;

void countOne()
{
    if (counting)
        ++counted;
}
} // namespace

AllocationCounter::Scope::Scope()
{
    // Each Scope starts from zero on its thread, so Scopes must not be nested.
    counted = 0;
    counting = true;
}

AllocationCounter::Scope::~Scope()
{
    counting = false;
}

std::int64_t AllocationCounter::Scope::allocations() const
{
    return counted;
}

extern "C"
{
void* malloc (std::size_t size)
{
    countOne();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    countOne();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, std::size_t size)
{
    countOne();
    return __libc_realloc (pointer, size);
}

// Releasing memory is not counted.
void free (void* pointer)
{
    __libc_free (pointer);
}
}
