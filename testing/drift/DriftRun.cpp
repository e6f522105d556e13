#include "DriftRun.h"

#include "InjectableClock.h"

#include "DeviceNamespace.h"
#include "DriftCorrection.h"
#include "TonePurity.h"

#include "ThisPlugin.h"
#include "ThisPluginProcessor.h"
#include "VirtualDeviceFormat.h"
#include "VirtualDeviceType.h"
#include "VirtualDevices.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
constexpr double deviceRate = VirtualDeviceFormat::sampleRate;

const juce::String toDevice { thisPlugin.toDevice };
const juce::String fromDevice { thisPlugin.fromDevice };

// What one end plays: the coded ramp, or a sine.
struct SentSignal
{
    double toneCyclesPerSample; // 0: the ramp

    float at (int64_t index) const noexcept
    {
        return toneCyclesPerSample > 0.0 ? TonePurity::at (toneCyclesPerSample, index) : CodedRamp::at (index);
    }
};

// What one end receives: counted as the ramp, or kept for the tone's analysis once asked.
struct ReceivedSignal
{
    ReceivedSignal (double sentPerReceived, int blockSize, double receivedRate)
        : faults (sentPerReceived, blockSize, receivedRate)
    {}

    void add (const float* samples, int numSamples)
    {
        for (auto i = 0; i < numSamples; ++i)
        {
            uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            hash = (hash ^ bits) * 0x100000001b3ull; // FNV-1a, a word at a time
        }

        if (keepingTone)
            tone.insert (tone.end(), samples, samples + numSamples);
        else
            faults.add (samples, numSamples);
    }

    StreamFaults faults;
    uint64_t hash = 0xcbf29ce484222325ull;
    bool keepingTone = false;
    std::vector<float> tone;
};

// The companion app, at 48 kHz: plays into the plug-in's device and records from the device
// the plug-in sends to, whichever of the two it has.
class DriftCompanion : public juce::AudioIODeviceCallback
{
public:
    DriftCompanion (const DriftSettings& settings, SentSignal signalToPlay)
        : received (settings.hostRate / deviceRate, settings.blockSize, deviceRate)
        , signal (signalToPlay)
    {
        addVirtualDeviceType (manager);
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.inputDeviceName = toDevice;
        setup.outputDeviceName = fromDevice;
        setup.sampleRate = deviceRate;
        setup.bufferSize = settings.blockSize;
        const auto channels = thisPlugin.deviceChannels;
        openError = manager.initialise (toDevice.isEmpty() ? 0 : channels, fromDevice.isEmpty() ? 0 : channels, nullptr, false,
                                        {}, &setup);
        manager.addAudioCallback (this);
    }

    ~DriftCompanion() override
    {
        manager.removeAudioCallback (this);
        manager.closeAudioDevice();
    }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        if (numInputs > 0 && inputs[0] != nullptr)
            received.add (inputs[0], numSamples);

        for (auto i = 0; i < numSamples; ++i, ++played)
            for (auto c = 0; c < numOutputs; ++c)
                if (outputs[c] != nullptr)
                    outputs[c][i] = signal.at (played);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    ReceivedSignal received;
    juce::String openError;

private:
    juce::AudioDeviceManager manager;
    const SentSignal signal;
    int64_t played = 0;
};

// The devices of this run, in a namespace of its own, on the manual clock. A run's own: the
// flusher that a finished run's processor starts writes silence into its device on the real
// clock, and must not meet the next run's devices.
struct ManualDevices
{
    ManualDevices()
    {
        static int runs = 0;
        DeviceNamespace::usePrivate ("drift-" + std::to_string (++runs));
        VirtualDevices::setManualClock (true);
        for (const auto& name : names())
            VirtualDevices::install (name);
    }

    ~ManualDevices()
    {
        for (const auto& name : names())
            VirtualDevices::uninstall (name);
    }

    static juce::StringArray names()
    {
        juce::StringArray devices { toDevice, fromDevice };
        devices.removeEmptyStrings();
        devices.removeDuplicates (false);
        return devices;
    }
};

// The host's own clock in the simulation: the stalled-host check sees the host's time, not
// how fast the machine runs the simulation.
std::atomic<int64_t> simulatedHostMs { 0 };

int64_t simulatedStallClockMs() noexcept
{
    return simulatedHostMs.load (std::memory_order_relaxed);
}

struct SimulatedHostTime
{
    SimulatedHostTime() : startMs (stallClock.systemNow())
    {
        simulatedHostMs = startMs;
        stallClock.setSource (&simulatedStallClockMs);
    }

    ~SimulatedHostTime() { stallClock.setSource (nullptr); }

    void advance (int64_t hostSamples, double hostRate)
    {
        simulatedHostMs = startMs + (int64_t) ((double) hostSamples * 1000.0 / hostRate);
    }

    const int64_t startMs;
};

// The streams' clock in the simulation: the host's time while it runs a block, the devices'
// timeline (their clock off the host's by the drift) while they run their cycles, both counted
// from the start of the run.
struct SimulatedStreamTime
{
    explicit SimulatedStreamTime (double deviceFramesPerSecond)
    {
        framesPerSecond = deviceFramesPerSecond;
        startFrames = VirtualDevices::manualClockPosition();
        hostNs = 0;
        streamClock.setSource (&now);
    }

    ~SimulatedStreamTime() { streamClock.setSource (nullptr); }

    // The host's block starts at this many of its samples.
    static void hostBlockAt (int64_t hostSamples, double hostRate)
    {
        hostNs = (int64_t) ((double) hostSamples * 1.0e9 / hostRate);
        hostRunning = true;
    }

    static void devicesRun() { hostRunning = false; }

    static int64_t now() noexcept
    {
        if (hostRunning.load (std::memory_order_relaxed))
            return hostNs.load (std::memory_order_relaxed);

        return (int64_t) ((double) (VirtualDevices::manualClockPosition() - startFrames) * 1.0e9 / framesPerSecond);
    }

    static inline std::atomic<int64_t> hostNs { 0 };
    static inline std::atomic<bool> hostRunning { false };
    static inline double framesPerSecond = 48000.0;
    static inline juce::int64 startFrames = 0;
};

// The drift loops run as the settings say, and are on again afterwards.
struct CorrectionSwitch
{
    explicit CorrectionSwitch (bool on) { DriftCorrection::enabled = on; }
    ~CorrectionSwitch() { DriftCorrection::enabled = true; }
};

// Follows one direction's drift loop block by block: when it locks, how far its fill strays.
struct LoopWatch
{
    LoopWatch (const DriftCorrection* loopToWatch, double correctionThatHolds) : loop (loopToWatch), holding (correctionThatHolds)
    {}

    void afterBlock (double hostSeconds)
    {
        if (loop == nullptr || ! loop->holdsTarget())
            return;

        if (lockedAt < 0.0 && std::abs (loop->correction() - holding) <= 0.1 * std::abs (holding))
            lockedAt = hostSeconds;

        if (lockedAt >= 0.0)
        {
            largestDistance = std::max (largestDistance, std::abs (loop->fillError()));
            largestCorrectionError = std::max (largestCorrectionError, std::abs (loop->correction() - holding));
        }
    }

    const DriftCorrection* loop;
    const double holding;
    double lockedAt = -1.0;
    double largestDistance = 0.0;
    double largestCorrectionError = 0.0;
};

DirectionResult resultOf (const ReceivedSignal& received, const LoopWatch& watch, double toneCyclesPerSample)
{
    DirectionResult result;
    result.silentBlocks = received.faults.silentBlocks();
    result.droppedBlocks = received.faults.droppedBlocks();
    result.glitches = received.faults.glitches();
    result.secondsToFirstFault = received.faults.secondsToFirstFault();
    result.streamHash = received.hash;
    result.secondsToLock = watch.lockedAt;
    result.largestFillDistance = watch.largestDistance;
    result.largestCorrectionErrorPpm = watch.largestCorrectionError * 1.0e6;
    result.finalCorrectionPpm = watch.loop != nullptr ? watch.loop->correction() * 1.0e6 : 0.0;

    if (toneCyclesPerSample > 0.0 && ! received.tone.empty())
        result.thdPlusNoiseDb = TonePurity::thdPlusNoiseDb (received.tone, toneCyclesPerSample);

    return result;
}
} // namespace

DriftResult runDrift (const DriftSettings& settings)
{
    const CorrectionSwitch correction (settings.corrected);
    const ManualDevices devices;
    const auto tone = settings.toneHz > 0.0;
    DriftCompanion companion (settings, { tone ? settings.toneHz / deviceRate : 0.0 });

    if (companion.openError.isNotEmpty())
        return { {}, {}, 0, companion.openError };

    std::unique_ptr<ThisPluginProcessor> processor (dynamic_cast<ThisPluginProcessor*> (createPluginFilter()));
    processor->setRateAndBufferSizeDetails (settings.hostRate, settings.blockSize);
    processor->prepareToPlay (settings.hostRate, settings.blockSize);

    if (! processor->deviceLink.deviceConnected)
        return { {}, {}, 0, processor->deviceLink.statusMessage.get() };

    const SentSignal hostSignal { tone ? settings.toneHz / settings.hostRate : 0.0 };
    ReceivedSignal hostOutput (deviceRate / settings.hostRate, settings.blockSize, settings.hostRate);
    juce::AudioBuffer<float> block (thisPlugin.channels, settings.blockSize);
    juce::MidiBuffer midi;

    // The device's frames per host block, its clock off by ppm; the corrections that hold
    // each ring still against that.
    const auto drift = settings.ppm * 1.0e-6;
    const auto deviceFramesPerBlock = settings.blockSize * deviceRate / settings.hostRate * (1.0 + drift);
    LoopWatch toDeviceWatch (processor->engine.toDeviceDrift(), 1.0 / (1.0 + drift) - 1.0);
    LoopWatch fromDeviceWatch (processor->engine.fromDeviceDrift(), drift);

    const auto blocks = (int64_t) (settings.hostSeconds * settings.hostRate / settings.blockSize);
    const auto toneFromBlock = blocks - (int64_t) (settings.toneSeconds * settings.hostRate / settings.blockSize);
    double owedFrames = 0.0;
    int64_t hostSamples = 0;
    auto receiveRestarts = 0;
    auto wasPrimed = false;
    SimulatedHostTime hostTime;
    const SimulatedStreamTime streamTime (deviceRate * (1.0 + drift));

    for (int64_t b = 0; b < blocks; ++b)
    {
        if (tone && b == toneFromBlock)
            hostOutput.keepingTone = companion.received.keepingTone = true;

        for (auto i = 0; i < settings.blockSize; ++i, ++hostSamples)
            for (auto c = 0; c < block.getNumChannels(); ++c)
                block.setSample (c, i, hostSignal.at (hostSamples));

        SimulatedStreamTime::hostBlockAt (hostSamples - settings.blockSize, settings.hostRate);
        processor->processBlock (block, midi);
        SimulatedStreamTime::devicesRun();
        hostTime.advance (hostSamples, settings.hostRate);
        hostOutput.add (block.getReadPointer (0), settings.blockSize);

        const bool primed = processor->engine.fromDevicePrimed();
        if (wasPrimed && ! primed)
            ++receiveRestarts;
        wasPrimed = primed;

        owedFrames += deviceFramesPerBlock;
        const auto frames = (int) owedFrames;
        owedFrames -= frames;
        VirtualDevices::advanceManualClock (frames);

        const auto seconds = (double) hostSamples / settings.hostRate;
        toDeviceWatch.afterBlock (seconds);
        fromDeviceWatch.afterBlock (seconds);
    }

    // The watches read the processor's loops: the results are taken while it still exists.
    DriftResult result;
    if (toDevice.isNotEmpty())
        result.toDevice = resultOf (companion.received, toDeviceWatch,
                                    hostSignal.toneCyclesPerSample / (1.0 + drift) * settings.hostRate / deviceRate);
    if (fromDevice.isNotEmpty())
        result.fromDevice = resultOf (hostOutput, fromDeviceWatch, settings.toneHz / settings.hostRate * (1.0 + drift));
    result.receiveRestarts = receiveRestarts;
    processor.reset();
    return result;
}
