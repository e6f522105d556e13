#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Lock-free single-producer single-consumer queue of samples between the host's
// audio thread and a device's I/O thread. One slot always stays empty, so equal
// indices mean "empty". Block writes and reads are all or nothing.
template <typename SampleType>
class RingBufferT
{
public:
    RingBufferT() = default;
    ~RingBufferT() { std::free (buffer); }

    RingBufferT (const RingBufferT&) = delete;
    RingBufferT& operator= (const RingBufferT&) = delete;

    // Allocates the slots; runs once, before either audio thread exists.
    void resize (uint64_t capacity)
    {
        size = capacity + 1;

        if (buffer != nullptr)
            buffer = static_cast<SampleType*> (std::realloc (buffer, size * sizeof (SampleType)));
        else
            buffer = static_cast<SampleType*> (std::calloc (size, sizeof (SampleType)));

        reset();
    }

    void reset()
    {
        writeIndex.store (0);
        readIndex.store (0);
    }

    // Consumer side: drops everything waiting by moving its own index up to the
    // producer's, so a ring is emptied without the producer's index being touched.
    void discardAll() { readIndex.store (writeIndex.load (std::memory_order_acquire), std::memory_order_release); }

    // Consumer side: drops up to count samples, the oldest first.
    void discard (uint64_t count)
    {
        const auto dropped = std::min (count, availableToRead());
        readIndex.store (advance (readIndex.load (std::memory_order_relaxed), dropped), std::memory_order_release);
    }

    uint64_t availableToRead() const
    {
        const auto w = writeIndex.load (std::memory_order_acquire);
        const auto r = readIndex.load (std::memory_order_acquire);
        return w >= r ? w - r : w + size - r;
    }

    uint64_t availableToWrite() const
    {
        const auto w = writeIndex.load (std::memory_order_acquire);
        const auto r = readIndex.load (std::memory_order_acquire);
        if (size == 0)
            return 0; // no storage yet, so no room

        return w >= r ? r + size - w - 1 : r - w - 1;
    }

    void write (const SampleType* source, uint64_t count)
    {
        if (count == 0 || availableToWrite() < count)
            return;

        const auto w = writeIndex.load (std::memory_order_relaxed);
        const auto firstPart = firstPartLength (w, count);
        std::memcpy (buffer + w, source, firstPart * sizeof (SampleType));
        if (firstPart < count)
            std::memcpy (buffer, source + firstPart, (count - firstPart) * sizeof (SampleType));
        writeIndex.store (advance (w, count), std::memory_order_release);
    }

    void read (SampleType* destination, uint64_t count)
    {
        if (count == 0 || availableToRead() < count)
            return;

        const auto r = readIndex.load (std::memory_order_relaxed);
        const auto firstPart = firstPartLength (r, count);
        std::memcpy (destination, buffer + r, firstPart * sizeof (SampleType));
        if (firstPart < count)
            std::memcpy (destination + firstPart, buffer, (count - firstPart) * sizeof (SampleType));
        readIndex.store (advance (r, count), std::memory_order_release);
    }

private:
    // Samples of a block that fit between index and the end of the storage.
    uint64_t firstPartLength (uint64_t index, uint64_t count) const { return index + count > size ? size - index : count; }

    // The index after a block of count samples; never equal to size.
    uint64_t advance (uint64_t index, uint64_t count) const
    {
        const auto next = index + count;
        return next >= size ? next - size : next;
    }

    SampleType* buffer = nullptr;
    uint64_t size = 0;
    std::atomic<uint64_t> writeIndex { 0 };
    std::atomic<uint64_t> readIndex { 0 };
};
