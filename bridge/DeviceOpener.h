#pragma once

#include "CallbackTimer.h"
#include "CrossThreadRequest.h"
#include "DeviceLink.h"

#include <atomic>
#include <functional>

// Every step that opens, tries again, sets the buffer size of or closes a processor's device,
// kept off the host's audio thread: the host's preparation thread and the message thread take
// turns under one lock, and the audio thread only reads the link's flags and the two below.
//
// Message thread (the takeover of a duplicate instance, the editor):
//   openNow()   opens the device with the last preparation's block size, if it is closed;
//   closeNow()  closes it; it stays closed until openNow() or the next preparation.
// Every half second while prepared, tick() tries a missing device again (where the plug-in
// does) and gives the device a block size the host announced without preparing again.
class DeviceOpener
{
public:
    struct Settings
    {
        bool retriesWhileMissing; // a missing device is tried again every half second
        int firstBufferSize;      // the buffer size a closed device first opens with; 0: the host's
    };

    DeviceOpener (DeviceLink& link, Settings settings);
    ~DeviceOpener();

    // Preparation thread, while the host's audio thread rests. The device side rests while
    // prepareStreams runs with the announced block size (the last one when the host announces
    // none); then, where opensDevice, a closed device opens and the device takes that size.
    // From then on the ticks run.
    void prepare (int announcedBlockSize, bool opensDevice, const std::function<void (int)>& prepareStreams);

    // Message thread: true when the device is open afterwards. Without a preparation yet, the
    // next preparation opens it.
    bool openNow();
    void closeNow();

    // First step of a processor's teardown, on any thread but the audio thread: no tick runs
    // from here on (one in progress on the message thread ends first). It never waits for the
    // message thread itself.
    void stop();

    // Message thread, every half second; tests on the manual clock call it themselves.
    void tick();

    // Audio thread: the block size the host announces now.
    void noteAnnouncedBlockSize (int blockSize) noexcept { announcedBlockSize.store (blockSize, std::memory_order_relaxed); }

    // Audio thread: true once after every opening made while the host may be running: the
    // streams start afresh, leaving behind what they held of an earlier device.
    bool takeFreshStart() noexcept { return freshStart.take(); }

    static constexpr int tickIntervalMs = 500;

private:
    // With the lock held.
    bool open (int blockSize);

    DeviceLink& link;
    const Settings settings;

    juce::CriticalSection lock; // preparation thread and message thread; never the audio thread
    bool prepared = false;
    bool wanted = false; // the device should be open: prepared to open it, or asked to
    bool stopped = false;
    int preparedBlockSize = DeviceLink::initialBlockSize;

    std::atomic<int> announcedBlockSize { 0 };
    CrossThreadRequest freshStart;

    CallbackTimer ticks { [this] { tick(); } };

    JUCE_DECLARE_NON_COPYABLE (DeviceOpener)
};
