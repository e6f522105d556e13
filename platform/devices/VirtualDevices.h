#pragma once

#include "DeviceSegment.h"
#include "VirtualDeviceFormat.h"

#include <juce_core/juce_core.h>

#include <vector>

/*  The companion's side of the virtual devices, and the clock controls for tests.

    A device is installed when its shared-memory segment exists. Segment names carry
    the namespace of the environment variable BM_VDEV_NAMESPACE ("default" when unset;
    characters other than letters, digits, '-' and '_' become '_'), so that tests and CI
    never touch a user's devices nor each other's; a child process inherits it. It is
    read whenever a device is installed, listed or opened.

    Timeline and latency. Every device runs on a 48 kHz timeline of frames (counted
    from the segment's epoch on CLOCK_MONOTONIC, or, on the manual clock, from 0 when
    the process starts; epochs are whole seconds, so a device reading one segment and
    writing another sees both at the same instant). A device started at frame S (the
    frame when start() ran) with buffer size B runs its cycles due at S + B, S + 2B, ...
    (on the real clock each one when the timeline reaches it); the cycle due at frame D
      - hands the callback, as input frame i, the ring's frame  D - B - L + i,
      - writes the callback's output frame i over the ring's frame  D + i,
    with L the reader's loopback latency: the one the device was installed with, if fixed;
    otherwise the reader's own, loopbackLatencyFrames() until a writer is late, when it grows
    at once to what it needed plus a cycle (silence in place of the frames not yet written),
    shrinking back after a long stretch on time, frames dropped only inside silence (see
    LoopbackReader). So the sample that a client writes as output frame i
    of its cycle due at D is read by a client with buffer size B' as input frame j of its
    cycle due at D' where  D' - B' - L + j = D + i. For one buffer size B that divides L,
    on cycles due at the same frames, the block written by the cycle due at D comes
    back whole as the input of the cycle due at D + B + L.

    Overwrite and repeat. The ring holds VirtualDeviceFormat::ringFrames (16384) frames
    per channel. Output overwrites
    only the samples a client produced: channels it did not enable, and samples its
    callback left untouched, keep what the ring held. Nothing else clears the ring, so
    when a writer stops, readers hear its last ringFrames frames again and again until
    something overwrites them (which is what the flusher's half second of silence does).
*/
class VirtualDevices
{
public:
    // "From BM Talkback", "To BM Talkback", "From BM", "To BM".
    static const juce::StringArray& allNames();

    // A device's own spelling of a name, matched ignoring case and surrounding spaces;
    // empty for a name that is no device's.
    static juce::String canonicalName (const juce::String& name);

    // Installing an installed device changes nothing, its latency and clock included.
    // latencyFrames: a fixed loopback latency, or VirtualDeviceFormat::adaptiveLatency for
    // readers whose latency adapts. clockPpm: the device's clock runs that many parts per
    // million fast (negative: slow) against the system's, in every process, the manual clock's
    // included.
    static juce::Result install (const juce::String& name, int latencyFrames = VirtualDeviceFormat::adaptiveLatency,
                                 int clockPpm = 0);

    // The fixed loopback latency the device was installed with, VirtualDeviceFormat::adaptiveLatency
    // when its readers adapt; -1 for a device not installed.
    static int latencyFramesOf (const juce::String& name);

    // The clock offset the device was installed with; 0 for a device not installed.
    static int clockPpmOf (const juce::String& name);

    // Marks the device removed, so that open clients get audioDeviceError and their
    // I/O stops, then deletes it.
    static juce::Result uninstall (const juce::String& name);

    static juce::StringArray installedNames();
    static bool isInstalled (const juce::String& name);

    // The processes that have the device open; empty for a device not installed.
    static std::vector<ClientInfo> clientsOf (const juce::String& name);

    static juce::String namespaceName();

    // 16, then every multiple of 32 up to 2048.
    static const juce::Array<int>& bufferSizes();

    // L of the timeline rule above for a reader of a device installed without a fixed latency,
    // as long as no writer was late.
    static int loopbackLatencyFrames() { return VirtualDeviceFormat::startingLatencyFrames; }

    // Process-wide, for a flusher. Devices opened while it is on write their output only
    // while no other client writes the device (none did in the last tenth of a second): they
    // clear what a writer left behind, never a live writer's audio.
    static void setYieldingToWriters (bool shouldYield);
    static bool isYieldingToWriters();

    // Process-wide. Devices opened while it is on start no thread: their cycles run
    // only inside advanceManualClock(). Devices already open keep their clock.
    static void setManualClock (bool shouldBeManual);
    static bool isManualClock();

    // Runs, on the calling thread and in deadline order (ties: the device started
    // first), every cycle of every started manual-clock device of this process that
    // falls due within the next `frames` frames, then moves the manual timeline on by
    // `frames`. A device that was removed gets its audioDeviceError from here.
    static void advanceManualClock (int frames);

    // The manual timeline's current frame; inside a cycle that advanceManualClock() runs,
    // the frame that cycle was due at (its D in the rule above).
    static juce::int64 manualClockPosition();
};
