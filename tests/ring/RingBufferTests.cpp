// The sample ring between the host's audio thread and a device's I/O thread.

#include "RingBufferT.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr uint64_t capacity = 8192;

// Returns consecutive values, so ramp (3, 5.0f) gives 5, 6, 7 and a lost, repeated or swapped
// sample shows up as a wrong number. A count of 0 gives an empty vector.
std::vector<float> ramp (size_t count, float start)
{
    std::vector<float> v (count);
    std::iota (v.begin(), v.end(), start);
    return v;
}

TEST (RingBuffer, DefaultRingHasNoRoomAndNothingToRead)
{
    RingBufferT<float> ring;
    // A marker value: a refused read must leave its destination as it was.
    float sample = 7.0f;

    EXPECT_EQ (ring.availableToRead(), 0u);
    EXPECT_EQ (ring.availableToWrite(), 0u);
    ring.write (&sample, 1);
    ring.read (&sample, 1);
    EXPECT_EQ (sample, 7.0f);
}

TEST (RingBuffer, NewRingIsEmptyWithFullCapacityOfZeros)
{
    RingBufferT<float> ring;
    ring.resize (capacity);
    EXPECT_EQ (ring.availableToRead(), 0u);
    // The whole capacity is usable, with no slot held back to tell full from empty.
    EXPECT_EQ (ring.availableToWrite(), capacity);

    // Storage starts zero-filled: a full-capacity write of nothing new reads back zeros.
    std::vector<float> out (capacity, 1.0f);
    std::vector<float> zeros (capacity, 0.0f);
    ring.write (zeros.data(), capacity);
    ring.read (out.data(), capacity);
    EXPECT_EQ (out, zeros);
}

// Each row: blocks written (positive) or read (negative) in order, then the expected
// counts. Reads check that samples come back in the order they went in.
struct Step
{
    int64_t count;
    // False means the ring must refuse the whole block, leaving its count and the reader's
    // destination unchanged.
    bool accepted;
};

struct Case
{
    const char* name;
    std::vector<Step> steps;
    uint64_t expectedToRead;
};

TEST (RingBuffer, BlocksAreAllOrNothingAndKeepTheirOrder)
{
    // The refusal rows sit right at the limit: 8000 waiting leaves 192 free, so 193 is one too
    // many. In the crossing row, the 6000-sample write starts at slot 5000, puts 3192 samples
    // before the end and 2808 from slot 0; the later reads must join the two pieces again.
    const std::vector<Case> cases {
        { "fill exactly to capacity", { { 8192, true } }, 8192 },
        { "one more sample after full is refused", { { 8192, true }, { 1, false } }, 8192 },
        { "write larger than free space is refused whole", { { 8000, true }, { 193, false } }, 8000 },
        { "read more than waiting is refused whole", { { 100, true }, { -101, false } }, 100 },
        { "zero-length write and read move nothing", { { 0, true }, { -0, true } }, 0 },
        { "write ending exactly at the last slot wraps to 0",
          { { 8193 - 1, true }, { -8192, true }, { 1, true }, { -1, true } },
          0 },
        { "write crossing the end splits and reads back in order",
          { { 5000, true }, { -5000, true }, { 6000, true }, { -2000, true }, { -4000, true } },
          0 },
        { "many small blocks around the ring several times",
          { { 3000, true },
            { -3000, true },
            { 3000, true },
            { -3000, true },
            { 3000, true },
            { -3000, true },
            { 3000, true },
            { -1500, true },
            { -1500, true } },
          0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RingBufferT<float> ring;
        ring.resize (capacity);

        // The two counters advance only on accepted steps. After 8000 accepted samples nextWritten
        // is 8001, and a refused write leaves it there, so the next accepted block continues
        // without a gap. Starting at 1 keeps 0 and the -1 filler out of the data.
        float nextWritten = 1.0f, nextRead = 1.0f;
        for (const auto& step : c.steps)
        {
            const auto before = ring.availableToRead();
            if (step.count >= 0)
            {
                const auto block = ramp ((size_t) step.count, nextWritten);
                ring.write (block.data(), (uint64_t) step.count);
                if (step.accepted)
                    nextWritten += (float) step.count;
                EXPECT_EQ (ring.availableToRead(), before + (step.accepted ? (uint64_t) step.count : 0));
            }
            else
            {
                // Filled with a value no ramp contains, so a refused read that copied even one
                // sample is noticed.
                std::vector<float> out ((size_t) -step.count, -1.0f);
                ring.read (out.data(), (uint64_t) -step.count);
                if (step.accepted)
                {
                    EXPECT_EQ (out, ramp (out.size(), nextRead));
                    nextRead += (float) out.size();
                }
                else
                {
                    EXPECT_EQ (out, std::vector<float> (out.size(), -1.0f)) << "destination touched";
                }
                EXPECT_EQ (ring.availableToRead(), before - (step.accepted ? out.size() : 0));
            }
            // Waiting and free samples must add up to the capacity after every step, refused ones
            // included.
            EXPECT_EQ (ring.availableToRead() + ring.availableToWrite(), capacity);
        }

        EXPECT_EQ (ring.availableToRead(), c.expectedToRead);
    }
}

TEST (RingBuffer, ResetEmptiesWhateverWasQueued)
{
    for (uint64_t queued : { uint64_t (0), uint64_t (1), uint64_t (4096), capacity })
    {
        RingBufferT<float> ring;
        ring.resize (capacity);
        const auto block = ramp ((size_t) queued, 0.0f);
        ring.write (block.data(), queued);
        // Half is read first, so reset is also tried with the read side already moved on: 4096
        // queued leaves 2048 waiting. For 1 the half rounds down to 0 and nothing is read.
        std::vector<float> partial (queued / 2);
        ring.read (partial.data(), partial.size());

        ring.reset();
        EXPECT_EQ (ring.availableToRead(), 0u) << queued;
        EXPECT_EQ (ring.availableToWrite(), capacity) << queued;
    }
}

// One producer and one consumer thread with random block sizes: every accepted block
// arrives whole and in order, and nothing is invented.
TEST (RingBuffer, TwoThreadsPassEveryAcceptedBlockInOrder)
{
    RingBufferT<float> ring;
    ring.resize (capacity);

    constexpr uint64_t total = 20'000'000;
    std::atomic<bool> producerDone { false };
    uint64_t refusedWrites = 0;

    std::thread producer ([&] {
        std::mt19937 random (1);
        // Blocks reach at most a quarter of the capacity, so several can queue. The two threads
        // use different fixed seeds: block sizes repeat from run to run, but reads don't line up
        // with writes.
        std::uniform_int_distribution<int> blockSize (1, 2048);
        std::vector<float> block (2048);
        uint64_t sent = 0;
        while (sent < total)
        {
            // The last block is cut short so that exactly total samples are sent.
            const auto n = (uint64_t) std::min<uint64_t> ((uint64_t) blockSize (random), total - sent);
            // Only this thread writes, so the free space seen here can only grow before the write,
            // and the block is sure to fit.
            if (ring.availableToWrite() < n)
            {
                ++refusedWrites;
                std::this_thread::yield();
                continue;
            }
            // A float holds whole numbers exactly up to 16,777,216. Values therefore restart at 0
            // after 15,999,999, and the reader applies the same modulo.
            for (uint64_t i = 0; i < n; ++i)
                block[i] = (float) ((sent + i) % 16'000'000); // exact in a float
            ring.write (block.data(), n);
            sent += n;
        }
        producerDone = true;
    });

    std::mt19937 random (2);
    std::uniform_int_distribution<int> blockSize (1, 2048);
    std::vector<float> block (2048);
    uint64_t received = 0;
    uint64_t mismatches = 0;
    while (received < total)
    {
        const auto n = std::min<uint64_t> ((uint64_t) blockSize (random), total - received);
        if (ring.availableToRead() < n)
        {
            // The count is read again after the flag, because the producer may have written its
            // last block between the first check and setting the flag. If it is still short,
            // nothing more can come, and leaving the loop turns a lost block into a failed total
            // instead of an endless wait.
            if (producerDone && ring.availableToRead() < n)
                break;
            std::this_thread::yield();
            continue;
        }
        ring.read (block.data(), n);
        for (uint64_t i = 0; i < n; ++i)
            mismatches += block[i] != (float) ((received + i) % 16'000'000);
        received += n;
    }

    // The producer holds references to locals of this test, so it must finish before they go out
    // of scope.
    producer.join();
    EXPECT_EQ (received, total);
    EXPECT_EQ (mismatches, 0u);
    EXPECT_EQ (ring.availableToRead(), 0u);
}
} // namespace
