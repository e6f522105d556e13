// One steady-state block of a plug-in (the host's block plus the device cycle that matches it
// in time) against its unavoidable core: one Lagrange pass per channel and direction carried;
// and the same block with the device's clock 1000 ppm fast, its drift loops locked and
// correcting. 44.1 kHz host, 512-sample blocks, primed, trims steady. Built once per plug-in.

#include "BenchedProcessor.h"
#include "DeviceNamespace.h"
#include "VirtualDeviceFormat.h"
#include "VirtualDevices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double hostRate = 44100.0;
constexpr double deviceRate = VirtualDeviceFormat::sampleRate;
constexpr int hostBlock = 512;
constexpr int deviceBlockCapacity = 1024;
constexpr double deviceFramesPerBlock = hostBlock * deviceRate / hostRate; // about 557.3

float testSignal (int index)
{
    return 0.5f * std::sin ((float) index * 0.031f);
}

// The device frames that fall due with each host block: 557 or 558, a few more where the
// device's clock runs fast.
class DeviceFrameCount
{
public:
    explicit DeviceFrameCount (double ppm = 0.0) : framesPerBlock (deviceFramesPerBlock * (1.0 + ppm * 1.0e-6)) {}

    int next()
    {
        owed += framesPerBlock;
        const auto frames = (int) owed;
        owed -= frames;
        return frames;
    }

private:
    const double framesPerBlock;
    double owed = 0.0;
};

void useManualDevices (const std::string& purpose)
{
    DeviceNamespace::usePrivate (purpose);
    VirtualDevices::setManualClock (true);
}

std::unique_ptr<BenchedProcessor> createPreparedProcessor()
{
    std::unique_ptr<BenchedProcessor> processor (dynamic_cast<BenchedProcessor*> (createPluginFilter()));
    processor->setRateAndBufferSizeDetails (hostRate, hostBlock);
    processor->prepareToPlay (hostRate, hostBlock);
    return processor;
}

// The processor with its devices open on the manual clock; the device side is driven by
// calling its callback directly, so only the processor's own work is measured.
class BlockRig
{
public:
    // ppm: how far the device's clock runs off the host's; the drift loops run long enough
    // to lock onto it.
    explicit BlockRig (double ppm = 0.0) : deviceFrames (ppm)
    {
        useManualDevices ("bench");
        for (const auto& device : benchedDevices)
            VirtualDevices::install (device);

        processor = createPreparedProcessor();

        for (auto c = 0; c < hostChannels; ++c)
            for (auto i = 0; i < hostBlock; ++i)
                hostInput.setSample (c, i, testSignal (i + c));
        for (auto c = 0; c < deviceChannels; ++c)
            for (auto i = 0; i < deviceBlockCapacity; ++i)
                deviceInput.setSample (c, i, testSignal (i + 99 + c));

        while (! isPrimed (*processor))
            runBlock();
        const auto settlingBlocks = ppm != 0.0 ? (int) (120.0 * hostRate / hostBlock) : 100;
        for (auto b = 0; b < settlingBlocks; ++b)
            runBlock();
    }

    ~BlockRig()
    {
        processor.reset();
        for (const auto& device : benchedDevices)
            VirtualDevices::uninstall (device);
    }

    void runBlock()
    {
        block.makeCopyOf (hostInput, true);
        processor->processBlock (block, midi);

        processor->engine.audioDeviceIOCallbackWithContext (deviceInput.getArrayOfReadPointers(), deviceChannels,
                                                            deviceOutput.getArrayOfWritePointers(), deviceChannels,
                                                            deviceFrames.next(), {});
    }

    bool primed() const { return isPrimed (*processor); }

private:
    std::unique_ptr<BenchedProcessor> processor;
    juce::AudioBuffer<float> hostInput { hostChannels, hostBlock };
    juce::AudioBuffer<float> block { hostChannels, hostBlock };
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> deviceInput { deviceChannels, deviceBlockCapacity };
    juce::AudioBuffer<float> deviceOutput { deviceChannels, deviceBlockCapacity };
    DeviceFrameCount deviceFrames;
};
} // namespace

static void processorBlock (benchmark::State& state)
{
    BlockRig rig;
    for (auto _ : state)
        rig.runBlock();

    if (! rig.primed())
        state.SkipWithError ("the processor fell out of its primed state");
}
BENCHMARK (processorBlock);

static void processorBlockCorrected (benchmark::State& state)
{
    BlockRig rig (1000.0);
    for (auto _ : state)
        rig.runBlock();

    if (! rig.primed())
        state.SkipWithError ("the processor fell out of its primed state");
}
BENCHMARK (processorBlockCorrected);

// Per channel and direction carried, the one resampler pass a block needs: towards the
// device the host's samples become the device's frames, back from it the other way.
static void processorLagrangeCore (benchmark::State& state)
{
    std::vector<float> input (deviceBlockCapacity), output (deviceBlockCapacity);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = testSignal ((int) i);

    std::vector<juce::LagrangeInterpolator> toDevice (carriesToDevice ? hostChannels : 0);
    std::vector<juce::LagrangeInterpolator> fromDevice (carriesFromDevice ? hostChannels : 0);
    DeviceFrameCount deviceFrames;

    for (auto _ : state)
    {
        const auto frames = deviceFrames.next();

        for (auto& resampler : toDevice)
            benchmark::DoNotOptimize (resampler.process (hostRate / deviceRate, input.data(), output.data(), frames));
        for (auto& resampler : fromDevice)
            benchmark::DoNotOptimize (resampler.process (deviceRate / hostRate, input.data(), output.data(), hostBlock));
        benchmark::ClobberMemory();
    }
}
BENCHMARK (processorLagrangeCore);

// A block while the device is not installed: the send and receive try to open it at every
// block, the others only at preparation.
static void blockWithDeviceMissing (benchmark::State& state)
{
    useManualDevices ("bench-missing");
    auto processor = createPreparedProcessor();

    juce::AudioBuffer<float> block (hostChannels, hostBlock);
    juce::MidiBuffer midi;
    for (auto _ : state)
        processor->processBlock (block, midi);

    if (processor->deviceLink.deviceConnected)
        state.SkipWithError ("the device was there");
}
BENCHMARK (blockWithDeviceMissing);

BENCHMARK_MAIN();
