#pragma once

#include <cstdint>

// Counts the locks (pthread mutexes and read-write locks) that hosted code (a bundle, and the
// libraries it calls) takes on this thread while a guard lives, and on how many different
// objects; the test program's own code, the host's side, is left out. A plug-in that takes
// none of its own shows at most the one its format wrapper holds around every block. Exported
// from the test program like the allocation counter, so that hosted bundles lock through it.
class LockGuard
{
public:
    LockGuard();
    ~LockGuard();

    LockGuard (const LockGuard&) = delete;
    LockGuard& operator= (const LockGuard&) = delete;

    // Locks taken since the guard was made.
    int64_t count() const;

    // Different lock objects among them (counted up to a handful).
    int distinctLocks() const;

    // False in sanitizer builds, whose runtimes intercept the same functions.
    static bool isAvailable();

private:
    const int64_t start;
};
