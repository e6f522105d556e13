#pragma once

#include "DeviceNaming.h"
#include "DeviceSegment.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

// What a hostile or broken program of the user's group can write into an installed device's
// shared memory: any bytes, anywhere.
namespace SegmentDamage
{
// Runs the change on the device's shared memory, mapped for the time of the call; false when the
// segment cannot be mapped.
template <typename Change>
bool changeSegment (const juce::String& deviceName, Change change)
{
    const auto descriptor = shm_open (DeviceNaming::segmentName (deviceName).toRawUTF8(), O_RDWR, 0);
    if (descriptor < 0)
        return false;

    auto* address = mmap (nullptr, sizeof (SegmentLayout), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    close (descriptor);
    if (address == MAP_FAILED)
        return false;

    change (*static_cast<SegmentLayout*> (address));
    munmap (address, sizeof (SegmentLayout));
    return true;
}

// Name bytes no listing should print as they are: an escape sequence, a bell, bytes that are
// not UTF-8.
inline constexpr char hostileName[] = "\x1b[31mevil\x07\xff\xfe";

// Random bytes over every slot of the client table, except one slot that looks like a live
// client (this process, a buffer size the device offers, both directions) under a hostile name;
// NaN bytes (0xFF) over the first 4 KiB of the ring and NaN, infinities and huge finite values
// over the rest. False when the segment cannot be mapped.
inline bool damage (const juce::String& deviceName, juce::int64 seed)
{
    return changeSegment (deviceName, [seed] (SegmentLayout& layout) {
        juce::Random random (seed);
        auto* table = reinterpret_cast<unsigned char*> (layout.clients);
        for (size_t i = 0; i < sizeof (layout.clients); ++i)
            table[i] = (unsigned char) random.nextInt (256);

        auto& lookalike = layout.clients[3];
        lookalike.bufferSize.store (512);
        lookalike.directions.store (clientReads | clientWrites);
        for (int i = 0; i < ClientSlot::nameLength; ++i)
            lookalike.processName[i].store (i < (int) sizeof (hostileName) ? hostileName[i] : '\0');
        lookalike.processId.store ((int32_t) getpid());

        const float hostile[] { std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                1.0e38f,
                                -1.0e38f,
                                100.0f,
                                0.25f };
        for (auto& channel : layout.ring)
        {
            auto* bytes = reinterpret_cast<unsigned char*> (channel);
            std::memset (bytes, 0xff, 4096);
            for (auto frame = 4096 / (int) sizeof (float); frame < VirtualDeviceFormat::ringFrames; ++frame)
                channel[frame].store (hostile[(size_t) random.nextInt ((int) std::size (hostile))]);
        }
    });
}

// The segment as an earlier version of the devices laid it out: its version number one less.
inline bool markEarlierVersion (const juce::String& deviceName)
{
    return changeSegment (deviceName, [] (SegmentLayout& layout) { layout.version = SegmentLayout::currentVersion - 1; });
}
} // namespace SegmentDamage
