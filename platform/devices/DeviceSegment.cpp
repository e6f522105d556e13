/*
 * Keeps each virtual device in a POSIX shared-memory segment that several processes map at once.
 * create() lays the segment out and publishes it by its magic number, open() checks and maps it,
 * and remove() flags it for those still attached before unlinking the name. An open segment may
 * claim a slot in the client table, through which writers announce how far they have written,
 * readers report latency, and listings learn who is attached. No lock is used: the slots are
 * atomics, and acquire and release pairs order what one process sees of another.
 */
#include "DeviceSegment.h"

#include "DeviceMessages.h"
#include "DeviceNaming.h"
#include "DeviceTimeline.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Owner and group may read and write; others get no access.
constexpr mode_t segmentPermissions = 0660;

// Every page mapped at once: an I/O thread that met the ring's pages one by one in its first
// lap would start its cycles late, and readers would grow their latency for it.
SegmentLayout* mapSegment (int descriptor)
{
    // mmap reports failure with MAP_FAILED, which is not null, so it is translated for the
    // callers' null checks.
    auto* address = mmap (nullptr, sizeof (SegmentLayout), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, descriptor, 0);
    return address == MAP_FAILED ? nullptr : static_cast<SegmentLayout*> (address);
}

bool processIsRunning (int processId)
{
    // Signal 0 sends nothing and just tests for the process; EPERM means that it exists but
    // belongs to another user. Pass positive ids: zero and negative values address process groups.
    return kill (processId, 0) == 0 || errno == EPERM;
}

// Any program of the user's group can write the table: a slot is listed only when every field
// is one a client could have written.
bool isPlausibleClient (int32_t processId, int32_t bufferSize, uint32_t directions)
{
    constexpr int32_t largestProcessId = 1 << 22; // the kernel's limit on 64-bit systems

    // A client must read, write or do both, and no bit outside the known ones may be set. A slot
    // with the yield bit alone is therefore left out.
    return processId > 0 && processId <= largestProcessId && VirtualDeviceFormat::isBufferSize (bufferSize)
           && (directions & (clientReads | clientWrites)) != 0 && (directions & ~uint32_t (everyClientDirection)) == 0;
}

// A name as a terminal may print it: anything but printable ASCII becomes '?'.
juce::String printableName (const char* name)
{
    // Works byte by byte, so a two-byte UTF-8 letter shows as two question marks.
    juce::String printable;

    for (auto* c = name; *c != 0; ++c)
        printable << (*c >= 0x20 && *c < 0x7f ? juce::String::charToString (*c) : juce::String ("?"));

    return printable;
}

bool isUsable (const SegmentLayout& layout)
{
    // The magic is tested first, and its acquire load pairs with the release store in create():
    // once it matches, the plain fields after it are completely written.
    return layout.magic.load (std::memory_order_acquire) == SegmentLayout::expectedMagic
           && layout.version == SegmentLayout::currentVersion && layout.epochNs % DeviceTimeline::nanosecondsPerSecond == 0
           && VirtualDeviceFormat::isLatencySetting (layout.latencyFrames)
           && VirtualDeviceFormat::isClockOffset (layout.clockPpm);
}
} // namespace

DeviceSegment::DeviceSegment (SegmentLayout& mapped) : layout (mapped) {}

DeviceSegment::~DeviceSegment()
{
    // Give up the slot while the segment is still mapped; after munmap the table can no longer be
    // touched.
    if (clientSlot >= 0)
        layout.clients[clientSlot].processId.store (0, std::memory_order_release);

    munmap (&layout, sizeof (SegmentLayout));
}

// Returns null and sets error on failure; on success error is left untouched, so callers should
// judge by the pointer.
std::unique_ptr<DeviceSegment> DeviceSegment::open (const juce::String& deviceName, juce::String& error)
{
    const auto descriptor = shm_open (DeviceNaming::segmentName (deviceName).toRawUTF8(), O_RDWR, 0);

    if (descriptor < 0)
    {
        error = errno == ENOENT ? DeviceMessages::notInstalled (deviceName)
                                : DeviceMessages::systemError (deviceName, "cannot be opened");
        return {};
    }

    struct stat status
    {};
    // The size is checked before mapping because touching a page beyond the end of the object
    // would raise SIGBUS.
    const auto bigEnough = fstat (descriptor, &status) == 0 && status.st_size >= off_t (sizeof (SegmentLayout));
    auto* layout = bigEnough ? mapSegment (descriptor) : nullptr;
    // The mapping stays valid without the descriptor.
    close (descriptor);

    if (layout == nullptr || ! isUsable (*layout))
    {
        // No DeviceSegment owns the mapping yet, so it is released by hand.
        if (layout != nullptr)
            munmap (layout, sizeof (SegmentLayout));

        error = DeviceMessages::notUsable (deviceName);
        return {};
    }

    // From here the destructor unmaps on each way out, including the removal case below.
    std::unique_ptr<DeviceSegment> segment (new DeviceSegment (*layout));

    // A removal can fall between opening the name and this point, so the flag is looked at once
    // more.
    if (segment->isRemoved())
    {
        error = DeviceMessages::removed (deviceName);
        return {};
    }

    return segment;
}

// Installing a device that already exists succeeds and leaves it alone: its latency and clock
// offset stay as they were, whatever is asked for here.
juce::Result DeviceSegment::create (const juce::String& deviceName, int latencyFrames, int clockPpm)
{
    jassert (VirtualDeviceFormat::isLatencySetting (latencyFrames) && VirtualDeviceFormat::isClockOffset (clockPpm));

    const auto descriptor =
        shm_open (DeviceNaming::segmentName (deviceName).toRawUTF8(), O_RDWR | O_CREAT | O_EXCL, segmentPermissions);

    if (descriptor < 0)
        return errno == EEXIST ? juce::Result::ok()
                               : juce::Result::fail (DeviceMessages::systemError (deviceName, "cannot be installed"));

    fchmod (descriptor, segmentPermissions); // the creation mode went through the umask

    SegmentLayout* layout = nullptr;

    if (ftruncate (descriptor, off_t (sizeof (SegmentLayout))) == 0)
        layout = mapSegment (descriptor);

    if (layout == nullptr)
    {
        // The message is made before close and shm_unlink can change errno.
        const auto result = juce::Result::fail (DeviceMessages::systemError (deviceName, "cannot be installed"));
        close (descriptor);
        // A half-made segment left under this name would make the next create() meet EEXIST and
        // report success.
        shm_unlink (DeviceNaming::segmentName (deviceName).toRawUTF8());
        return result;
    }

    close (descriptor);

    // The truncated memory is all zeros: a silent ring, no clients, not removed.
    new (layout) SegmentLayout;
    layout->version = SegmentLayout::currentVersion;
    layout->latencyFrames = latencyFrames;
    layout->clockPpm = clockPpm;
    const auto now = DeviceTimeline::nowNs();
    // Rounded down to a whole second, as isUsable() demands: 5,300,000,000 ns becomes
    // 5,000,000,000 ns.
    layout->epochNs = now - now % DeviceTimeline::nanosecondsPerSecond;
    // Stored last: a process that opens the segment earlier finds no valid magic and refuses it
    // instead of reading half-set fields.
    layout->magic.store (SegmentLayout::expectedMagic, std::memory_order_release);

    // Unmapping does not uninstall; the segment lives on under its name until remove() unlinks it.
    munmap (layout, sizeof (SegmentLayout));
    return juce::Result::ok();
}

juce::Result DeviceSegment::remove (const juce::String& deviceName)
{
    const auto name = DeviceNaming::segmentName (deviceName);
    const auto descriptor = shm_open (name.toRawUTF8(), O_RDWR, 0);

    if (descriptor < 0)
        return juce::Result::fail (errno == ENOENT ? DeviceMessages::notInstalled (deviceName)
                                                   : DeviceMessages::systemError (deviceName, "cannot be removed"));

    struct stat status
    {};

    // A segment too small to hold the flag skips this step but is still unlinked, so a damaged
    // installation can be removed.
    if (fstat (descriptor, &status) == 0 && status.st_size >= off_t (sizeof (SegmentLayout)))
    {
        if (auto* layout = mapSegment (descriptor))
        {
            // Unlinking takes away the name but not existing mappings, so this flag is how
            // attached clients learn of the removal.
            layout->removed.store (1, std::memory_order_release);
            munmap (layout, sizeof (SegmentLayout));
        }
    }

    close (descriptor);

    // ENOENT means that another remover unlinked the name first, which is the wanted outcome.
    if (shm_unlink (name.toRawUTF8()) != 0 && errno != ENOENT)
        return juce::Result::fail (DeviceMessages::systemError (deviceName, "cannot be removed"));

    return juce::Result::ok();
}

// Tests whether the name can be opened, not whether the contents are usable: a damaged segment
// counts as existing, and one this user may not read does not.
bool DeviceSegment::exists (const juce::String& deviceName)
{
    const auto descriptor = shm_open (DeviceNaming::segmentName (deviceName).toRawUTF8(), O_RDONLY, 0);

    if (descriptor < 0)
        return false;

    close (descriptor);
    return true;
}

void DeviceSegment::registerClient (uint32_t directions, int bufferSize)
{
    // When two processes pick the same slot, the exchange lets one win; the loser goes on
    // searching. The expected value is a copy, so what a failed exchange writes back is dropped.
    const auto claim = [this] (int index, int32_t expected) {
        return layout.clients[index].processId.compare_exchange_strong (expected, ClientSlot::beingFilled);
    };

    // Free slots are tried throughout the table before any abandoned one is taken over.
    for (int pass = 0; pass < 2 && clientSlot < 0; ++pass)
    {
        for (int index = 0; index < SegmentLayout::maxClients && clientSlot < 0; ++index)
        {
            // The second pass takes over the entries of processes that ended without closing.
            const auto owner = layout.clients[index].processId.load();
            const auto takeable = pass == 0 ? owner == 0 : owner > 0 && ! processIsRunning (owner);

            if (takeable && claim (index, owner))
                clientSlot = index;
        }
    }

    if (clientSlot < 0)
        return; // the table is only for listing: a full one does not stop the device

    auto& slot = layout.clients[clientSlot];
    slot.bufferSize.store (bufferSize);

    for (auto* counter : { &slot.timing.cycles, &slot.timing.lateCycles, &slot.timing.skips, &slot.timing.worstLateFrames,
                           &slot.writingCycles, &slot.latency.currentFrames, &slot.latency.growths, &slot.latency.largestFrames })
        counter->store (0);

    // Not zero, which newestWritten() could take for a frame really written.
    slot.writtenEnd.store (ClientSlot::notWriting);

    // Replaces the whole word, which also clears a yield bit left by the slot's former owner.
    // markYielding() therefore has to come after registration.
    slot.directions.store (directions);

    char name[ClientSlot::nameLength] {};
    // The array starts zeroed and its last byte is never copied into, so a long name is cut but
    // still terminated.
    std::strncpy (name, program_invocation_short_name, sizeof (name) - 1);

    for (int index = 0; index < ClientSlot::nameLength; ++index)
        slot.processName[index].store (name[index]);

    // Stored last with release, so a process that reads this id with acquire also sees the fields
    // filled in above.
    slot.processId.store (int32_t (getpid()), std::memory_order_release);
}

// Takes a snapshot while clients keep running, so the counters of one entry may stem from slightly
// different moments.
std::vector<ClientInfo> DeviceSegment::clients() const
{
    std::vector<ClientInfo> found;

    for (auto& slot : layout.clients)
    {
        const auto processId = slot.processId.load (std::memory_order_acquire);
        const auto bufferSize = slot.bufferSize.load();
        const auto directions = slot.directions.load();

        if (! isPlausibleClient (processId, bufferSize, directions))
            continue;

        char name[ClientSlot::nameLength];

        for (int index = 0; index < ClientSlot::nameLength; ++index)
            name[index] = slot.processName[index].load();

        // The bytes come from shared memory and may lack a terminator, on which printableName()
        // relies to stop.
        name[ClientSlot::nameLength - 1] = 0;

        ClientInfo info;
        info.processId = processId;
        info.processName = printableName (name);
        info.reads = (directions & clientReads) != 0;
        info.writes = (directions & clientWrites) != 0;
        info.bufferSize = bufferSize;
        // A process that ended without closing stays listed with running false until
        // registerClient() reuses its slot.
        info.running = processIsRunning (processId);
        info.cycles = slot.timing.cycles.load (std::memory_order_relaxed);
        info.lateCycles = slot.timing.lateCycles.load (std::memory_order_relaxed);
        info.skips = slot.timing.skips.load (std::memory_order_relaxed);
        info.worstLateFrames = slot.timing.worstLateFrames.load (std::memory_order_relaxed);

        // Shown only when it is a latency a reader could have.
        const auto latency = slot.latency.currentFrames.load (std::memory_order_relaxed);
        const auto largest = slot.latency.largestFrames.load (std::memory_order_relaxed);

        // Latency and largest latency are stored separately, so a reading can mix old and new
        // values. A pair that contradicts itself is skipped, and the info keeps its defaults.
        if (info.reads && latency <= largest && VirtualDeviceFormat::isLatency (int (latency))
            && VirtualDeviceFormat::isLatency (int (largest)))
        {
            info.latencyFrames = int (latency);
            info.largestLatencyFrames = int (largest);
            info.latencyGrowths = slot.latency.growths.load (std::memory_order_relaxed);
        }

        found.push_back (info);
    }

    return found;
}

void DeviceSegment::markYielding() noexcept
{
    // Adds the bit and keeps the read and write bits. Without a slot this does nothing, and other
    // writers cannot see that this one yields.
    if (clientSlot >= 0)
        layout.clients[clientSlot].directions.fetch_or (clientYields);
}

// Call it once the frames are in the ring: the release store pairs with the acquire in
// newestWritten(), so a reader that sees endFrame also sees what was stored before it.
void DeviceSegment::publishWritten (int64_t endFrame) noexcept
{
    if (clientSlot >= 0)
        layout.clients[clientSlot].writtenEnd.store (endFrame, std::memory_order_release);
}

void DeviceSegment::withdrawWritten() noexcept
{
    publishWritten (ClientSlot::notWriting);
}

// Returns the furthest plausible end among the writers, or notWriting when there is none. The
// caller's own slot is not left out, unlike in anotherWriterActive().
int64_t DeviceSegment::newestWritten (int64_t readEnd) const noexcept
{
    // A writer runs at most a cycle and the longest latency behind a reader that can still wait
    // for it, and never further ahead than the ring.
    constexpr int64_t longestWait = VirtualDeviceFormat::largestLatencyFrames + VirtualDeviceFormat::largestBufferSize;
    auto newest = ClientSlot::notWriting;

    for (auto& slot : layout.clients)
    {
        if (slot.processId.load (std::memory_order_relaxed) <= 0
            || (slot.directions.load (std::memory_order_relaxed) & clientWrites) == 0)
            continue;

        const auto end = slot.writtenEnd.load (std::memory_order_acquire);

        // Ends outside the window are stale or impossible and must not hold up a reader. Were
        // longestWait 5,000 and the ring 48,000 frames, a readEnd of 100,000 would admit ends from
        // 95,000 to 148,000.
        if (end != ClientSlot::notWriting && end >= readEnd - longestWait && end <= readEnd + VirtualDeviceFormat::ringFrames)
            newest = std::max (newest, end);
    }

    return newest;
}

void DeviceSegment::publishLatency (int currentFrames, uint32_t growths, int largestFrames) noexcept
{
    if (clientSlot < 0)
        return;

    auto& latency = layout.clients[clientSlot].latency;
    latency.currentFrames.store (uint32_t (currentFrames), std::memory_order_relaxed);
    latency.growths.store (growths, std::memory_order_relaxed);
    latency.largestFrames.store (uint32_t (largestFrames), std::memory_order_relaxed);
}

void DeviceSegment::noteWritingCycle() noexcept
{
    // Relaxed is enough, since anotherWriterActive() looks for a change in the count and reads no
    // other data on the strength of it.
    if (clientSlot >= 0)
        layout.clients[clientSlot].writingCycles.fetch_add (1, std::memory_order_relaxed);
}

// Compares each slot with what the previous call saw, so it has to be called repeatedly to notice
// writing. It updates that memory even for clients that yield.
bool DeviceSegment::anotherWriterActive (int64_t nowFrame) noexcept
{
    auto active = false;

    for (int index = 0; index < SegmentLayout::maxClients; ++index)
    {
        if (index == clientSlot)
            continue;

        auto& slot = layout.clients[index];
        auto& seen = seenWriters[index];
        const auto processId = slot.processId.load (std::memory_order_acquire);
        const auto writingCycles = slot.writingCycles.load (std::memory_order_relaxed);
        const auto yields = (slot.directions.load (std::memory_order_relaxed) & clientYields) != 0;

        // Written since the last look; at the first look of a client, written at all.
        const auto wrote = processId == seen.processId ? writingCycles != seen.writingCycles : writingCycles != 0;

        // A yielding client never renews the activity, so two flushers that both yield do not hold
        // each other back.
        if (wrote && processId != 0 && ! yields)
            seen.lastActiveFrame = nowFrame;

        // Remembering the id makes a new owner of the slot count as a first look, judged against
        // the zero that registerClient() put in the counter.
        seen.processId = processId;
        seen.writingCycles = writingCycles;
        // Activity lingers for writerActiveFrames after the last cycle seen, even if the writer
        // has closed. The loop does not stop at the first hit, because the remaining slots need
        // their memory refreshed too.
        active = active || nowFrame - seen.lastActiveFrame <= writerActiveFrames;
    }

    return active;
}
