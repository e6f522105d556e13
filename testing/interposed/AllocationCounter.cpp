/*
 * Replaces the malloc family and operator new and delete: each call is noted, then forwarded to
 * glibc. Open guards switch the counting on, for their own thread or for the whole process, and
 * each guard takes the difference from the total it found at its start. The totals are never
 * reset, so guards can nest. Without BM_ALLOCATION_COUNTER nothing is replaced and the counts stay
 * at 0.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
// Initial-exec: reaching them never allocates, even from inside malloc.
__attribute__ ((tls_model ("initial-exec"))) thread_local int guardDepth = 0;
// One total per thread, so a thisThread guard must be made, read and destroyed on the same thread.
__attribute__ ((tls_model ("initial-exec"))) thread_local int64_t heapCalls = 0;

// Lock-free and constant-initialised: usable from the first allocation on.
std::atomic<int> allThreadsGuards { 0 };
std::atomic<int64_t> allThreadsHeapCalls { 0 };

// Runs inside malloc and free, so it must not allocate itself. A call can go into both totals when
// guards of both kinds are open. Relaxed order is enough, as the totals guard no other data.
[[maybe_unused]] inline void note() noexcept
{
    if (guardDepth > 0)
        ++heapCalls;
    if (allThreadsGuards.load (std::memory_order_relaxed) > 0)
        allThreadsHeapCalls.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

// threads is declared before start and so is initialised first, which the choice of total relies
// on.
AllocationGuard::AllocationGuard (Threads threadsToCount)
    : threads (threadsToCount)
    , start (threads == thisThread ? heapCalls : allThreadsHeapCalls.load())
{
    if (threads == thisThread)
        ++guardDepth;
    else
        ++allThreadsGuards;
}

AllocationGuard::~AllocationGuard()
{
    if (threads == thisThread)
        --guardDepth;
    else
        --allThreadsGuards;
}

// With an outer guard made at a total of 5 and an inner one at 7, a total of 9 gives 4 and 2.
int64_t AllocationGuard::count() const
{
    return (threads == thisThread ? heapCalls : allThreadsHeapCalls.load()) - start;
}

#if BM_ALLOCATION_COUNTER

bool AllocationGuard::isAvailable()
{
    return true;
}

// glibc's own entry points, which the replacements below forward to.
extern "C"
{
// Declared here so the replacements can call them directly; going through malloc again would
// recurse without end.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t size)
{
    note();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    note();
    return __libc_calloc (count, size);
}

// Counts as one call, whether the block grows in place, moves or is new.
void* realloc (void* pointer, size_t size)
{
    note();
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    note();
    *result = __libc_memalign (alignment, size);
    // The error is the return value. Null for a size of 0 is still a success.
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}

void free (void* pointer)
{
    // Freeing null releases nothing, so it isn't counted.
    if (pointer != nullptr)
        note();
    __libc_free (pointer);
}
}

// operator new and delete go through the counted functions above.
void* operator new (size_t size)
{
    // operator new must give a non-null pointer even for 0 bytes, while malloc (0) may return
    // null, which would look like exhausted memory here.
    if (auto* p = malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    // Forwards to the single form, so an array allocation is counted once.
    return operator new (size);
}
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    return malloc (size == 0 ? 1 : size);
}
void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    return malloc (size == 0 ? 1 : size);
}

void* operator new (size_t size, std::align_val_t alignment)
{
    // Noted in aligned_alloc, with the same rule for 0 bytes.
    if (auto* p = aligned_alloc ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}

// This and the other forms of delete all end in free, which in glibc also takes aligned blocks;
// size and alignment aren't needed.
void operator delete (void* p) noexcept
{
    free (p);
}
void operator delete[] (void* p) noexcept
{
    free (p);
}
void operator delete (void* p, size_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, size_t) noexcept
{
    free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    free (p);
}
void operator delete (void* p, size_t, std::align_val_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, size_t, std::align_val_t) noexcept
{
    free (p);
}

#else

// Guards still compile and count() gives 0 here, so a test must ask this first or a check for no
// allocations would pass without measuring anything.
bool AllocationGuard::isAvailable()
{
    return false;
}

#endif
