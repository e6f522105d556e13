#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Hands records from one real-time thread to one ordinary thread without a lock or an
// allocation: the real-time side drops a record when the reader has fallen a whole
// capacity behind, and counts what it dropped.
template <typename Record, std::size_t capacity>
class BlockFifo
{
public:
    // Real-time side.
    bool push (const Record& record) noexcept
    {
        const auto write = writeIndex.load (std::memory_order_relaxed);

        if (write - readIndex.load (std::memory_order_acquire) >= capacity)
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
            return false;
        }

        records[write % capacity] = record;
        writeIndex.store (write + 1, std::memory_order_release);
        return true;
    }

    // Reading side: calls use (record) for every record waiting, oldest first.
    template <typename Use>
    void drain (Use&& use)
    {
        auto read = readIndex.load (std::memory_order_relaxed);
        const auto write = writeIndex.load (std::memory_order_acquire);

        for (; read != write; ++read)
            use (records[read % capacity]);

        readIndex.store (read, std::memory_order_release);
    }

    uint64_t droppedCount() const noexcept { return dropped.load (std::memory_order_relaxed); }

private:
    std::array<Record, capacity> records {};
    std::atomic<uint64_t> writeIndex { 0 }, readIndex { 0 };
    std::atomic<uint64_t> dropped { 0 };
};

// A block of one channel's audio and when its first sample was due, on CLOCK_MONOTONIC.
struct AudioBlock
{
    static constexpr int largest = 2048;

    int64_t firstSampleNs = 0;
    int count = 0;
    float samples[largest];
};
