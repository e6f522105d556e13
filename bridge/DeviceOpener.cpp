#include "DeviceOpener.h"

DeviceOpener::DeviceOpener (DeviceLink& linkToOpen, Settings openerSettings) : link (linkToOpen), settings (openerSettings) {}

DeviceOpener::~DeviceOpener()
{
    // The owner stops the ticks while its parts still live.
    jassert (stopped || ! prepared);
    stop();
}

void DeviceOpener::prepare (int hostBlockSize, bool opensDevice, const std::function<void (int)>& prepareStreams)
{
    {
        const juce::ScopedLock hold (lock);

        if (stopped)
            return;

        const auto blockSize = hostBlockSize > 0 ? hostBlockSize : link.currentBlockSize;
        link.detachCallback();
        prepareStreams (blockSize);

        prepared = true;
        wanted = opensDevice;
        preparedBlockSize = blockSize;
        announcedBlockSize.store (blockSize);

        if (wanted)
        {
            if (link.deviceConnected || open (settings.firstBufferSize > 0 ? settings.firstBufferSize : blockSize))
                link.reconfigure (blockSize);

            // The streams were prepared just now, with the host resting.
            freshStart.take();
        }
        else
        {
            link.close();
        }
    }

    ticks.startTimer (tickIntervalMs);
}

bool DeviceOpener::openNow()
{
    const juce::ScopedLock hold (lock);

    if (stopped)
        return false;

    wanted = true;

    return link.deviceConnected || (prepared && open (preparedBlockSize));
}

void DeviceOpener::closeNow()
{
    const juce::ScopedLock hold (lock);
    wanted = false;
    link.close();
}

void DeviceOpener::stop()
{
    ticks.cancel();

    const juce::ScopedLock hold (lock);
    stopped = true;
}

void DeviceOpener::tick()
{
    const juce::ScopedLock hold (lock);

    if (stopped || ! prepared || ! wanted)
        return;

    if (! link.deviceConnected)
    {
        if (settings.retriesWhileMissing)
            open (preparedBlockSize);
        return;
    }

    // A host that announced another block size without preparing again: the device follows
    // it, while the host's blocks go on being carried.
    const auto announced = announcedBlockSize.load (std::memory_order_relaxed);
    if (announced > 0 && announced != link.currentBlockSize)
        link.reconfigure (announced);
}

bool DeviceOpener::open (int blockSize)
{
    // The host may be running: its streams drop what an earlier device left in them.
    freshStart.raise();
    return link.acceptOpenResult (link.openDevice (blockSize));
}
