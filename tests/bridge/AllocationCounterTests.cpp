#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

// The counter that the real-time tests rely on must see what it claims to see.
TEST (AllocationGuard, CountsThisThreadsHeapCallsOnlyWhileItLives)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer owns the allocator in this build";

    auto outside = std::make_unique<int> (1); // before any guard: not counted
    std::atomic<int> stage { 0 };
    std::thread other ([&] {
        while (stage != 1)
        {}
        std::vector<int> elsewhere (1000);
        stage = 2;
    });

    const AllocationGuard guard;
    EXPECT_EQ (guard.count(), 0);

    auto counted = std::make_unique<std::vector<int>> (100);
    EXPECT_EQ (guard.count(), 2) << "the vector object and its storage";

    void* raw = std::malloc (16);
    raw = std::realloc (raw, 4096);
    std::free (raw);
    EXPECT_EQ (guard.count(), 5);

    stage = 1;
    while (stage != 2)
    {}
    EXPECT_EQ (guard.count(), 5) << "another thread's allocations are not this guard's";

    counted.reset();
    EXPECT_EQ (guard.count(), 7);
    other.join();
}

// The device tests rely on it to see a thread they do not run on.
TEST (AllocationGuard, CountsEveryThreadsHeapCallsWhenAskedToOnlyWhileItLives)
{
    if (! AllocationGuard::isAvailable())
        GTEST_SKIP() << "the sanitizer owns the allocator in this build";

    std::atomic<int> stage { 0 };
    std::thread other ([&] {
        for (const auto go : { 1, 3 })
        {
            while (stage != go)
            {}
            void* volatile kept = std::malloc (16); // volatile: the pair is not optimised away
            std::free (kept);
            stage = go + 1;
        }
        while (stage != 5)
        {} // ending the thread frees its state
    });

    stage = 1;
    while (stage != 2)
    {}
    const AllocationGuard guard (AllocationGuard::allThreads);
    EXPECT_EQ (guard.count(), 0) << "what another thread did before the guard is not counted";

    stage = 3;
    while (stage != 4)
    {}
    EXPECT_EQ (guard.count(), 2) << "another thread's allocation and release";

    auto counted = std::make_unique<int> (1);
    EXPECT_EQ (guard.count(), 3) << "this thread's own";
    stage = 5;
    other.join();
}
