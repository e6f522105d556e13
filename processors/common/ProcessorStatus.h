#pragma once

#include "DeviceLink.h"
#include "MeasuredLevels.h"
#include "PluginToggle.h"

#include <atomic>
#include <cstddef>

// What a processor shows its editor, read only: the levels it measured, whether its device is
// open, the device layer's text, a host block size the devices do not take, whether another
// instance of the plug-in works, and whether its toggle silences it now.
class ProcessorStatus
{
public:
    // The parts of the processor that hold each fact.
    struct Sources
    {
        const DeviceLink& link;
        const std::atomic<bool>& working;
        const MeasuredLevels& levels;
        const PluginToggle& toggle;
    };

    explicit ProcessorStatus (Sources sourcesToRead) : sources (sourcesToRead) {}

    // The processor's two levels: the two channels carried, or what goes to and what comes from
    // the device.
    double levelDb (size_t index) const noexcept { return sources.levels.db[index].load (std::memory_order_relaxed); }

    bool deviceConnected() const noexcept { return sources.link.deviceConnected.load (std::memory_order_relaxed); }
    juce::String deviceText() const { return sources.link.statusMessage.get(); }
    bool bufferSizeIncompatible() const noexcept { return sources.link.bufferSizeIncompatible.load (std::memory_order_relaxed); }
    bool anotherInstanceWorks() const noexcept { return ! sources.working.load (std::memory_order_relaxed); }

    // The toggle's parameter value as the logo rule reads it: truncated to an integer.
    bool toggleOn() const noexcept { return (int) sources.toggle.value().load (std::memory_order_relaxed) != 0; }

    // Bypassed, or auto-muted while auto-mute is on.
    bool silenced() const noexcept
    {
        return toggleOn() && (! sources.toggle.isAutoMute() || sources.toggle.autoMuted.load (std::memory_order_relaxed));
    }

private:
    const Sources sources;
};
