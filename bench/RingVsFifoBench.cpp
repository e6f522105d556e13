// The sample ring against juce::AbstractFifo doing the same work: 512-sample block copies
// into and out of a ring as large as the plug-ins' own, on one thread (write then read) and
// across two threads (a producer and a consumer, as the host and device sides run).

#include "RingBufferT.h"
#include "StreamRules.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr int capacity = StreamRules::ringCapacity;
constexpr int blockSize = 512;
constexpr int blocksPerIteration = 64;

struct Ring
{
    Ring() { ring.resize (capacity); }

    bool write (const float* block)
    {
        if (ring.availableToWrite() < (uint64_t) blockSize)
            return false;
        ring.write (block, blockSize);
        return true;
    }

    bool read (float* block)
    {
        if (ring.availableToRead() < (uint64_t) blockSize)
            return false;
        ring.read (block, blockSize);
        return true;
    }

    RingBufferT<float> ring;
};

// The framework's FIFO with its usual companion storage, all-or-nothing blocks as the ring.
struct Fifo
{
    bool write (const float* block)
    {
        if (fifo.getFreeSpace() < blockSize)
            return false;
        const auto scope = fifo.write (blockSize);
        std::copy (block, block + scope.blockSize1, storage.begin() + scope.startIndex1);
        std::copy (block + scope.blockSize1, block + blockSize, storage.begin() + scope.startIndex2);
        return true;
    }

    bool read (float* block)
    {
        if (fifo.getNumReady() < blockSize)
            return false;
        const auto scope = fifo.read (blockSize);
        std::copy (storage.begin() + scope.startIndex1, storage.begin() + scope.startIndex1 + scope.blockSize1, block);
        std::copy (storage.begin() + scope.startIndex2, storage.begin() + scope.startIndex2 + scope.blockSize2,
                   block + scope.blockSize1);
        return true;
    }

    // AbstractFifo keeps one slot free, as the ring does.
    juce::AbstractFifo fifo { capacity + 1 };
    std::vector<float> storage = std::vector<float> (capacity + 1);
};

std::vector<float> sourceBlock()
{
    std::vector<float> block (blockSize);
    for (auto i = 0; i < blockSize; ++i)
        block[(size_t) i] = (float) i * 0.001f;
    return block;
}

template <typename Queue>
void singleThread (benchmark::State& state)
{
    Queue queue;
    const auto source = sourceBlock();
    std::vector<float> destination (blockSize);

    for (auto _ : state)
        for (auto b = 0; b < blocksPerIteration; ++b)
        {
            queue.write (source.data());
            queue.read (destination.data());
            benchmark::ClobberMemory();
        }

    state.SetItemsProcessed (state.iterations() * blocksPerIteration);
}

// The producer is timed; the consumer drains on its own thread as fast as it can.
template <typename Queue>
void twoThreads (benchmark::State& state)
{
    Queue queue;
    const auto source = sourceBlock();
    std::atomic<bool> stop { false };

    std::thread consumer ([&] {
        std::vector<float> destination (blockSize);
        while (! stop.load (std::memory_order_relaxed))
            if (! queue.read (destination.data()))
                std::this_thread::yield();
    });

    for (auto _ : state)
        for (auto b = 0; b < blocksPerIteration; ++b)
            while (! queue.write (source.data()))
                std::this_thread::yield();

    stop = true;
    consumer.join();
    state.SetItemsProcessed (state.iterations() * blocksPerIteration);
}
} // namespace

BENCHMARK_TEMPLATE (singleThread, Ring)->Name ("ringBlocks/singleThread");
BENCHMARK_TEMPLATE (singleThread, Fifo)->Name ("abstractFifoBlocks/singleThread");
BENCHMARK_TEMPLATE (twoThreads, Ring)->Name ("ringBlocks/twoThreads")->UseRealTime();
BENCHMARK_TEMPLATE (twoThreads, Fifo)->Name ("abstractFifoBlocks/twoThreads")->UseRealTime();

BENCHMARK_MAIN();
