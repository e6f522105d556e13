#include "LockCounter.h"

#include <pthread.h>

#include <array>

namespace
{
// Initial-exec: reaching them takes no lock of the loader's.
__attribute__ ((tls_model ("initial-exec"))) thread_local int guardDepth = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local int64_t locksTaken = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local std::array<const void*, 8> seen {};
__attribute__ ((tls_model ("initial-exec"))) thread_local int seenCount = 0;

// The test program's own code, the host's side of a hosted bundle.
extern "C" const char __executable_start[];
extern "C" const char etext[];

// A lock the hosted code takes, called from outside the test program's own code. Unused where a
// sanitizer's runtime keeps the locks.
[[maybe_unused]] inline void note (const void* lock, const void* caller) noexcept
{
    if (guardDepth == 0 || (caller >= __executable_start && caller < etext))
        return;

    ++locksTaken;
    for (auto i = 0; i < seenCount; ++i)
        if (seen[(size_t) i] == lock)
            return;
    if (seenCount < (int) seen.size())
        seen[(size_t) seenCount++] = lock;
}
} // namespace

LockGuard::LockGuard() : start (locksTaken)
{
    if (guardDepth++ == 0)
        seenCount = 0;
}

LockGuard::~LockGuard()
{
    --guardDepth;
}

int64_t LockGuard::count() const
{
    return locksTaken - start;
}

int LockGuard::distinctLocks() const
{
    return seenCount;
}

#if BM_ALLOCATION_COUNTER

bool LockGuard::isAvailable()
{
    return true;
}

// glibc's own entry points, which the replacements below forward to: its older names for them,
// which nothing else in the program defines.
extern "C"
{
int realMutexLock (pthread_mutex_t*);
int realMutexTrylock (pthread_mutex_t*);
int realRwlockRdlock (pthread_rwlock_t*);
int realRwlockWrlock (pthread_rwlock_t*);
__asm__(".symver realMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver realMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");
__asm__(".symver realRwlockRdlock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__(".symver realRwlockWrlock, __pthread_rwlock_wrlock@GLIBC_2.2.5");

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    note (mutex, __builtin_return_address (0));
    return realMutexLock (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    note (mutex, __builtin_return_address (0));
    return realMutexTrylock (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    note (lock, __builtin_return_address (0));
    return realRwlockRdlock (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    note (lock, __builtin_return_address (0));
    return realRwlockWrlock (lock);
}
}

#else

bool LockGuard::isAvailable()
{
    return false;
}

#endif
