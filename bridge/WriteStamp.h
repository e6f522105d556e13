#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

// When a ring's producer last wrote into it, and how much, for the consumer's drift loop.
// Blocks arrive whole, so a fill counted at the consumer's cycles jumps by a block each time
// the two sides' cycles slide past each other, and with blocks of equal length the loop would
// chase those jumps. Adding what a steady producer has owed since its last write gives the fill
// at the consumer's own instant, which moves only as the clocks do.
class WriteStamp
{
public:
    void reset() noexcept { lastWriteNs.store (none, std::memory_order_relaxed); }

    // Producer, right after a write of samples into the ring.
    void noteWrite (int64_t nowNs, int samples) noexcept
    {
        lastWriteSamples.store (samples, std::memory_order_relaxed);
        lastWriteNs.store (nowNs, std::memory_order_release);
    }

    // Consumer: the fill plus what the producer, writing producerRate samples a second, has
    // owed since its last write; never more than that write brought (a late producer).
    double smoothedFill (uint64_t fill, int64_t nowNs, double producerRate) const noexcept
    {
        const auto writtenNs = lastWriteNs.load (std::memory_order_acquire);

        if (writtenNs == none || nowNs <= writtenNs)
            return (double) fill;

        const auto owed = (double) (nowNs - writtenNs) * 1.0e-9 * producerRate;
        return (double) fill + std::min (owed, (double) lastWriteSamples.load (std::memory_order_relaxed));
    }

    // Consumer: how much the producer's last write brought.
    int lastWriteSize() const noexcept { return lastWriteSamples.load (std::memory_order_relaxed); }

private:
    static constexpr int64_t none = INT64_MIN;

    std::atomic<int64_t> lastWriteNs { none };
    std::atomic<int32_t> lastWriteSamples { 0 };
};
