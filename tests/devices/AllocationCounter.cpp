/*
 * Replaces the program's heap functions so that requests pass through noteAllocation, which adds
 * to a tally only while a flag is up. Constructing a guard zeroes the tally and raises the flag,
 * and destroying it lowers the flag. Both are shared by the whole process, so guards must not
 * overlap: a second one restarts the first one's tally, and whichever goes first stops the
 * counting for both.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void noteAllocation() noexcept
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void* allocate (std::size_t size)
{
    noteAllocation();

    // A zero-byte new must still give a non-null pointer, which malloc (0) need not.
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}
} // namespace

AllocationCounter::AllocationCounter()
{
    // Zeroed before the flag goes up, so that nothing counted is wiped.
    allocations.store (0);
    counting.store (true);
}

AllocationCounter::~AllocationCounter()
{
    counting.store (false);
}

int AllocationCounter::count() const noexcept
{
    return allocations.load();
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return noteAllocation(), std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return noteAllocation(), std::malloc (size == 0 ? 1 : size); }
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }

// JUCE's heap blocks call malloc directly. Sanitizers bring their own malloc, so
// there only operator new is counted.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
extern "C"
{
// glibc's own entry points: calling malloc from the replacement below would recurse without end.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* memory, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (memory, size);
}
}
#endif
