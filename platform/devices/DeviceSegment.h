#pragma once

#include "VirtualDeviceFormat.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// How a client's I/O thread keeps time, counted by that thread alone (relaxed), like the
// xrun count of a sound server, so that the companion can see a struggling client.
struct ClientTiming
{
    std::atomic<uint32_t> cycles;
    std::atomic<uint32_t> lateCycles;      // started later than the loopback latency allows
    std::atomic<uint32_t> skips;           // stalls too long to catch up: the timeline taken up from now
    std::atomic<uint32_t> worstLateFrames; // the latest start of a cycle, after its deadline
};

// An adapting reader's latency, published by its I/O thread (relaxed) for the companion's listing.
struct ReaderLatency
{
    std::atomic<uint32_t> currentFrames;
    std::atomic<uint32_t> growths; // times it found itself late and grew
    std::atomic<uint32_t> largestFrames;
};

// One process's entry in a device's table of clients, for the companion's listing.
struct ClientSlot
{
    static constexpr int32_t beingFilled = -1;
    static constexpr int nameLength = 32;

    std::atomic<int32_t> processId; // 0: free
    std::atomic<int32_t> bufferSize;
    std::atomic<uint32_t> directions;
    std::atomic<char> processName[nameLength];
    ClientTiming timing;
    std::atomic<uint32_t> writingCycles; // cycles that wrote samples into the ring, counted by its I/O thread
    std::atomic<int64_t> writtenEnd;     // the frame after the last one it wrote; notWriting when it writes none
    ReaderLatency latency;

    static constexpr int64_t notWriting = std::numeric_limits<int64_t>::min();
};

// The shared memory of one installed device, laid out alike in every process.
struct SegmentLayout
{
    static constexpr uint32_t expectedMagic = 0x42'4d'56'44; // "BMVD"
    // 2: loopback latency and client timing; 3: clock offset; 4: writing cycles; 5: written ends,
    // adapting readers
    static constexpr uint32_t currentVersion = 5;
    static constexpr int maxClients = 16;

    std::atomic<uint32_t> magic; // set last by the installer
    uint32_t version;
    int64_t epochNs; // whole seconds of CLOCK_MONOTONIC, so timelines differ by whole frames
    std::atomic<uint32_t> removed;
    int32_t latencyFrames; // set by the installer: a fixed latency, or VirtualDeviceFormat::adaptiveLatency
    int32_t clockPpm;      // set by the installer: the device's clock runs this far off the system's
    ClientSlot clients[maxClients];
    std::atomic<float> ring[VirtualDeviceFormat::numChannels][VirtualDeviceFormat::ringFrames];
};

static_assert (std::atomic<float>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free
                   && std::atomic<int64_t>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free
                   && std::atomic<char>::is_always_lock_free,
               "the segment is shared between processes");

enum ClientDirection : uint32_t
{
    clientReads = 1,
    clientWrites = 2,
    clientYields = 4, // writes only while no other client does (a flusher)
    everyClientDirection = clientReads | clientWrites | clientYields
};

struct ClientInfo
{
    int processId = 0;
    juce::String processName;
    bool reads = false, writes = false;
    int bufferSize = 0;
    bool running = false; // false for a process that ended without closing the device
    uint32_t cycles = 0, lateCycles = 0, skips = 0, worstLateFrames = 0;
    int latencyFrames = 0, largestLatencyFrames = 0; // an adapting reader's; 0 otherwise
    uint32_t latencyGrowths = 0;
};

// A process's mapping of one device's segment, and the device's life on the system.
class DeviceSegment
{
public:
    // Maps an installed device (canonical name); on failure returns nothing and sets a
    // text naming the device.
    static std::unique_ptr<DeviceSegment> open (const juce::String& deviceName, juce::String& error);

    // Creates the segment with the given loopback latency and clock offset; an installed
    // device is left as it is.
    static juce::Result create (const juce::String& deviceName, int latencyFrames, int clockPpm = 0);

    // Marks the segment removed, so that open clients stop, then unlinks it.
    static juce::Result remove (const juce::String& deviceName);

    static bool exists (const juce::String& deviceName);

    ~DeviceSegment();

    DeviceSegment (const DeviceSegment&) = delete;
    DeviceSegment& operator= (const DeviceSegment&) = delete;

    // Enters this process in the table of clients until the mapping goes.
    void registerClient (uint32_t directions, int bufferSize);
    std::vector<ClientInfo> clients() const;

    // This process's entry writes only while no other client does, as a flusher's.
    void markYielding() noexcept;

    // This mapping's I/O thread wrote samples into the ring in its cycle.
    void noteWritingCycle() noexcept;

    // This mapping's I/O thread wrote the ring up to (not including) endFrame; or, withdrawn,
    // writes no more. Real-time safe.
    void publishWritten (int64_t endFrame) noexcept;
    void withdrawWritten() noexcept;

    // The frame after the newest one any client has written, for a reader whose cycle reads up
    // to readEnd; ClientSlot::notWriting when no client writes. Ends too far from readEnd to be
    // a live writer's (a writer stopped long ago, or garbage) count as none. Real-time safe.
    int64_t newestWritten (int64_t readEnd) const noexcept;

    // This mapping's reader's latency, for the listing. Real-time safe.
    void publishLatency (int currentFrames, uint32_t growths, int largestFrames) noexcept;

    // Whether a client of the device other than this mapping's, one that does not yield, wrote
    // samples into the ring within the last tenth of a second before nowFrame. Real-time safe;
    // one thread calls it, each cycle.
    bool anotherWriterActive (int64_t nowFrame) noexcept;

    // This process's entry's timing counters; nullptr when the table had no room.
    ClientTiming* timing() noexcept { return clientSlot >= 0 ? &layout.clients[clientSlot].timing : nullptr; }

    bool isRemoved() const noexcept { return layout.removed.load (std::memory_order_acquire) != 0; }
    int64_t epochNs() const noexcept { return layout.epochNs; }
    int latencyFrames() const noexcept { return layout.latencyFrames; }
    int clockPpm() const noexcept { return layout.clockPpm; }
    std::atomic<float>* channel (int index) noexcept { return layout.ring[index]; }

private:
    explicit DeviceSegment (SegmentLayout&);

    // What anotherWriterActive saw of each slot at its last look.
    struct SeenWriter
    {
        int32_t processId = 0;
        uint32_t writingCycles = 0;
        int64_t lastActiveFrame = std::numeric_limits<int64_t>::min() / 2;
    };

    static constexpr int64_t writerActiveFrames = VirtualDeviceFormat::sampleRate / 10;

    SegmentLayout& layout;
    int clientSlot = -1;
    SeenWriter seenWriters[SegmentLayout::maxClients];
};
