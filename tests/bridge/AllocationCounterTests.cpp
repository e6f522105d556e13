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
        while (stage != 1) {}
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
    while (stage != 2) {}
    EXPECT_EQ (guard.count(), 5) << "another thread's allocations are not this guard's";

    counted.reset();
    EXPECT_EQ (guard.count(), 7);
    other.join();
}
