#pragma once

#include "BlockSteps.h"
#include "CallbackTimer.h"
#include "DeviceLink.h"
#include "DeviceOpener.h"
#include "PluginSettings.h"
#include "WorkingInstanceRule.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <mutex>

// How audio flows in every plug-in of the suite, by its settings: the preparation, the host's
// rate, the reset, the first steps of a block, the device's cycles (it is the callback of the
// link's device) and the takeover from an instance that went. The device itself is opened, tried
// again and given its block size by the opener, never on the audio thread. The plug-in hands
// it its directions.
class BridgeEngine final : public juce::AudioIODeviceCallback
{
public:
    // The processor's parts the engine drives; each outlives the engine.
    struct Parts
    {
        const juce::AudioProcessor& host; // its rate, block size and play head
        DeviceLink& link;
        DeviceOpener& opener;
        WorkingInstanceRule::Place& place;
        DirectionParts directions;
    };

    // The last step of the processor's construction: from here on an instance that waits may
    // take over.
    BridgeEngine (const PluginSettings& settings, Parts parts);

    // Before anything the device callback uses is released: no takeover starts any more, the
    // opener's ticks stop, the device closes, the instance leaves the line (the next one may
    // take over), and the flusher starts when the device was ever open.
    ~BridgeEngine() override;

    // An instance that waits for another to go remembers what the host prepared it for, and
    // prepares for it when its turn comes.
    void prepareToPlay (double sampleRate, int samplesPerBlock);
    void reset();
    void processBlock (juce::AudioBuffer<float>& buffer);
    void processBlockBypassed() noexcept;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
    void audioDeviceError (const juce::String& errorMessage) override;

    bool toDevicePrimed() const noexcept { return isPrimed (toDeviceStream()); }
    bool fromDevicePrimed() const noexcept { return isPrimed (fromDeviceStream()); }

    // The drift loops of the directions carried, nullptr for the others; read on the side
    // that runs each, or once it stopped.
    const DriftCorrection* toDeviceDrift() const noexcept { return driftOf (toDeviceStream()); }
    const DriftCorrection* fromDeviceDrift() const noexcept { return driftOf (fromDeviceStream()); }

    // This instance does the work: set at construction when no other instance of the plug-in
    // did, or once it took over from one that went. Never cleared.
    std::atomic<bool> onlyInstance { false };

private:
    static bool isPrimed (const DeviceStream* stream) noexcept { return stream != nullptr && stream->primed; }
    static const DriftCorrection* driftOf (const DeviceStream* stream) noexcept
    {
        return stream != nullptr ? &stream->driftCorrection() : nullptr;
    }

    DeviceStream* toDeviceStream() const noexcept { return parts.directions.streams[0]; }
    DeviceStream* fromDeviceStream() const noexcept { return parts.directions.streams[1]; }

    void setHostRate (double sampleRate) noexcept;

    // Everything a working instance's preparation does, the device's opening through the
    // opener included; with the preparation lock held.
    void prepareWorking (double sampleRate, int samplesPerBlock);

    // On the message thread, ten times a second while this instance waits: when its turn came,
    // it prepares as the host last asked, and works.
    void lookForTurn();

    // While the host announces a block size the drivers do not take, a plug-in that leaves
    // such blocks alone: its directions stop delivering. True when the block must pass untouched.
    bool leavesIncompatibleBlockAlone() noexcept;

    // The trims' parameters as the host set them, then the targets the editor asked for since
    // the last block.
    void takeTrimTargets() noexcept;

    // The host's rate and announced block size, and a device the opener opened since the last
    // block. False when the device is closed and the block must pass untouched: the direction
    // towards the device then delivers nothing until it primes again.
    bool takeHostRateAndDevice() noexcept;

    const Parts parts;
    const PluginSettings::IncompatibleBlocks incompatibleBlocks;
    const juce::String name;
    const juce::String flusherFolder;
    const juce::String flusherProgram; // empty for none

    std::atomic<double> hostToDeviceRatio { 1.0 }; // read by the device side
    std::atomic<double> deviceToHostRatio { 1.0 };
    double hostSampleRate = VirtualDeviceFormat::sampleRate;

    // Preparation and takeover come from different threads; neither runs on the audio thread.
    std::mutex preparationLock;
    double preparedSampleRate = 0.0; // 0 until the host prepared this instance
    int preparedBlockSize = 0;

    static constexpr int turnLookMilliseconds = 100;
    CallbackTimer turnLook { [this] { lookForTurn(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BridgeEngine)
};
