/*
 * Runs the talkback processor against a simulated companion on virtual devices whose clock moves
 * only when told. Each pass of the loop in runDrift feeds the processor a block of coded ramp,
 * checks what comes back, then advances the devices by a frame count scaled by the drift. The
 * companion's callback checks the ramp that reaches it and plays its own the other way. The
 * devices must exist before the companion and the processor open them, and must outlive both.
 */
#include "DriftRun.h"

#include "DeviceNamespace.h"
#include "WallClock.h"

#include "DeviceNaming.h"
#include "VirtualDeviceFormat.h"
#include "VirtualDeviceType.h"
#include "VirtualDevices.h"
#include "talkback/PluginProcessor.h"

#include <atomic>
#include <memory>

namespace
{
constexpr double deviceRate = VirtualDeviceFormat::sampleRate;

const juce::StringArray talkbackDevices { DeviceNaming::fromBmTalkback, DeviceNaming::toBmTalkback };

// The companion app: plays the coded ramp into "From BM Talkback" and counts what arrives
// from "To BM Talkback", all at 48 kHz.
class DriftCompanion : public juce::AudioIODeviceCallback
{
public:
    // The first argument is the sender's rate over the receiver's: from a 96 kHz host it is 2.0,
    // two ramp steps per device sample. hostOutput in runDrift takes the inverse.
    DriftCompanion (int bufferSize, double hostRate) : received (hostRate / deviceRate, bufferSize, deviceRate)
    {
        addVirtualDeviceType (manager);
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.inputDeviceName = DeviceNaming::toBmTalkback;
        setup.outputDeviceName = DeviceNaming::fromBmTalkback;
        setup.sampleRate = deviceRate;
        setup.bufferSize = bufferSize;
        // The false forbids falling back to a default device, so a failed open shows up in
        // openError.
        openError = manager.initialise (1, 1, nullptr, false, {}, &setup);
        manager.addAudioCallback (this);
    }

    ~DriftCompanion() override
    {
        // Removing the callback first ensures that none is running while the members it uses are
        // destroyed.
        manager.removeAudioCallback (this);
        manager.closeAudioDevice();
    }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        // JUCE may pass null for an inactive channel.
        if (numInputs > 0 && inputs[0] != nullptr)
            received.add (inputs[0], numSamples);

        for (auto i = 0; i < numSamples && numOutputs > 0 && outputs[0] != nullptr; ++i)
            outputs[0][i] = CodedRamp::at (played++);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    StreamFaults received;
    juce::String openError;

private:
    juce::AudioDeviceManager manager;
    int64_t played = 0;
};

// The devices of this run, in a namespace of its own, on the manual clock. A run's own: the
// flusher that a finished run's processor starts writes silence into "To BM Talkback" on
// the real clock, and must not meet the next run's devices.
struct ManualDevices
{
    ManualDevices()
    {
        // A new number per run gives "drift-1", "drift-2" and so on. The namespace is set before
        // the installs, so the devices land in it.
        static int runs = 0;
        DeviceNamespace::usePrivate ("drift-" + std::to_string (++runs));
        VirtualDevices::setManualClock (true);
        for (const auto& name : talkbackDevices)
            VirtualDevices::install (name);
    }

    ~ManualDevices()
    {
        for (const auto& name : talkbackDevices)
            VirtualDevices::uninstall (name);
    }
};

// The host's own clock in the simulation: the stalled-host check sees the host's time, not
// how fast the machine runs the simulation.
std::atomic<int64_t> simulatedHostMs { 0 };

int64_t simulatedWallClockMs() noexcept
{
    return simulatedHostMs.load (std::memory_order_relaxed);
}

struct SimulatedHostTime
{
    // Simulated time starts at the real time and is stored before the source is switched, so no
    // reader sees the initial 0.
    SimulatedHostTime() : startMs (WallClock::systemMs())
    {
        simulatedHostMs = startMs;
        WallClock::setSource (&simulatedWallClockMs);
    }

    ~SimulatedHostTime() { WallClock::setSource (nullptr); }

    void advance (int64_t hostSamples, double hostRate)
    {
        // Computed from the total, so rounding never accumulates: three blocks of 512 at 48 kHz
        // give 32 ms, where adding a truncated 10 ms each would give 30.
        simulatedHostMs = startMs + (int64_t) ((double) hostSamples * 1000.0 / hostRate);
    }

    const int64_t startMs;
};

DirectionFaults faultsOf (const StreamFaults& stream)
{
    // Filled by position; the first three share a type, so the compiler would not notice a swap.
    return { stream.silentBlocks(), stream.droppedBlocks(), stream.glitches(), stream.secondsToFirstFault() };
}
} // namespace

DriftResult runDrift (const DriftSettings& settings)
{
    const ManualDevices devices;
    DriftCompanion companion (settings.blockSize, settings.hostRate);

    if (companion.openError.isNotEmpty())
        return { {}, {}, 0, companion.openError };

    std::unique_ptr<BrindlemoorTalkbackAudioProcessor> processor (
        dynamic_cast<BrindlemoorTalkbackAudioProcessor*> (createPluginFilter()));
    processor->setRateAndBufferSizeDetails (settings.hostRate, settings.blockSize);
    processor->prepareToPlay (settings.hostRate, settings.blockSize);

    if (! processor->deviceConnected)
        return { {}, {}, 0, processor->statusMessage.get() };

    StreamFaults hostOutput (deviceRate / settings.hostRate, settings.blockSize, settings.hostRate);
    juce::AudioBuffer<float> block (1, settings.blockSize);
    juce::MidiBuffer midi;

    // The device's frames per host block, its clock off by ppm.
    const auto deviceFramesPerBlock = settings.blockSize * deviceRate / settings.hostRate * (1.0 + settings.ppm * 1.0e-6);
    const auto blocks = (int64_t) (settings.hostSeconds * settings.hostRate / settings.blockSize);
    // Carries the fraction of a frame between blocks. At 48 kHz and 200 ppm a block of 512 is
    // worth 512.1024 frames, so the tenth advance is 513 and 0.024 stays owed.
    double owedFrames = 0.0;
    int64_t hostSamples = 0;
    auto receiveRestarts = 0;
    auto wasPrimed = false;
    SimulatedHostTime hostTime;

    for (int64_t b = 0; b < blocks; ++b)
    {
        // processBlock replaces the input with its output in the same buffer, so the ramp is
        // written afresh each pass.
        auto* samples = block.getWritePointer (0);
        for (auto i = 0; i < settings.blockSize; ++i)
            samples[i] = CodedRamp::at (hostSamples++);

        processor->processBlock (block, midi);
        hostTime.advance (hostSamples, settings.hostRate);
        hostOutput.add (block.getReadPointer (0), settings.blockSize);

        const bool primed = processor->fromDevicePrimed();
        // Only a fall from primed to unprimed counts, so the first priming is no restart.
        if (wasPrimed && ! primed)
            ++receiveRestarts;
        wasPrimed = primed;

        owedFrames += deviceFramesPerBlock;
        const auto frames = (int) owedFrames;
        owedFrames -= frames;
        VirtualDevices::advanceManualClock (frames);
    }

    // The processor goes while the simulated clock, companion and devices still exist.
    processor.reset();
    return { faultsOf (companion.received), faultsOf (hostOutput), receiveRestarts, {} };
}
