#pragma once

#include "AutoMuteRule.h"
#include "BallisticFollower.h"
#include "BridgeProcessor.h"
#include "CallbackTimer.h"
#include "DeviceStream.h"
#include "ProcessorStatus.h"
#include "TrimSmoother.h"

#include <array>
#include <atomic>
#include <mutex>

// How audio flows in every plug-in of the suite, by its settings: the preparation, the host's
// rate, the reset, the device's cycles and the first steps of a block. The device itself is
// opened, tried again and given its block size by the opener, never on the audio thread. Each plug-in brings its directions
// (ToDeviceStream, FromDeviceStream), its trims and level followers, and the steps of its blocks.
class BridgeEngine : public BridgeProcessor
{
public:
    // A trim of the plug-in: the parameter that sets it, and its smoother.
    struct Trim
    {
        const char* parameterId = nullptr;
        TrimSmoother* smoothed = nullptr;
    };

    // What the engine prepares of its plug-in beside its streams (members of the derived
    // processor, only used once it is prepared), and the levels its editor shows; unused ones
    // are nullptr.
    struct Parts
    {
        std::array<Trim, 2> trims;
        std::array<BallisticFollower*, 2> levelFollowers {};
        std::array<const std::atomic<double>*, 2> levelsDb {};
    };

    BridgeEngine (const PluginSettings& settings, WorkingInstanceRule& workingInstances,
                  juce::AudioProcessorValueTreeState::ParameterLayout layout, Parts parts);

    using BridgeProcessor::processBlock;
    using BridgeProcessor::processBlockBypassed;

    // An instance that waits for another to go remembers what the host prepared it for, and
    // prepares for it when its turn comes.
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    bool toDevicePrimed() const noexcept { return isPrimed (toDeviceStream); }
    bool fromDevicePrimed() const noexcept { return isPrimed (fromDeviceStream); }

    // The drift loops of the directions carried, nullptr for the others; read on the side
    // that runs each, or once it stopped.
    const DriftCorrection* toDeviceDrift() const noexcept { return driftOf (toDeviceStream); }
    const DriftCorrection* fromDeviceDrift() const noexcept { return driftOf (fromDeviceStream); }

    std::atomic<float>* const autoMuteParam; // plug-ins with an auto-mute toggle, else nullptr
    std::atomic<float>* const bypassParam;   // plug-ins with a bypass toggle, else nullptr

    std::atomic<bool> autoMuted { false };

    // All the editor reads of the processor.
    const ProcessorStatus& status() const noexcept { return statusView; }

protected:
    // The plug-in's own steps of a block, once its first steps found the device open and the
    // host's rate and trims taken: denormals are flushed meanwhile.
    virtual void carryBlock (juce::AudioBuffer<float>& buffer) = 0;

    // The directions the plug-in carries, from its constructor on, once they exist; a
    // direction it does not carry is nullptr. The last step of the plug-in's construction: from
    // here on an instance that waits may take over.
    void driveStreams (DeviceStream* toDevice, DeviceStream* fromDevice);

    // First step of every processor's destructor: no takeover starts any more, then the
    // processor's own tearing down.
    void tearDown();

    bool bypassIsOn() const noexcept;
    AutoMuteRule::Verdict judgeAutoMute();

    // Auto-mute applies before anything is sent: a silent block, and every direction primes
    // again once it is off.
    void silenceForAutoMute (juce::AudioBuffer<float>& buffer) noexcept;

    std::atomic<double> hostToDeviceRatio { 1.0 }; // read by the device side
    std::atomic<double> deviceToHostRatio { 1.0 };

private:
    static bool isPrimed (const DeviceStream* stream) noexcept { return stream != nullptr && stream->primed; }
    static const DriftCorrection* driftOf (const DeviceStream* stream) noexcept
    {
        return stream != nullptr ? &stream->driftCorrection() : nullptr;
    }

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

    // The direction towards the device first: a duplex cycle fills the device's output before
    // it takes the device's input.
    std::array<DeviceStream*, 2> streams() const noexcept { return { toDeviceStream, fromDeviceStream }; }

    const PluginSettings::IncompatibleBlocks incompatibleBlocks;
    const Parts parts;
    std::array<std::atomic<float>*, 2> trimParameters {};
    DeviceStream* toDeviceStream = nullptr;
    DeviceStream* fromDeviceStream = nullptr;

    double hostSampleRate = VirtualDeviceFormat::sampleRate;

    // Preparation and takeover come from different threads; neither runs on the audio thread.
    std::mutex preparationLock;
    double preparedSampleRate = 0.0; // 0 until the host prepared this instance
    int preparedBlockSize = 0;
    const ProcessorStatus statusView;

    static constexpr int turnLookMilliseconds = 100;
    CallbackTimer turnLook { [this] { lookForTurn(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BridgeEngine)
};
