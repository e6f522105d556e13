// One steady-state block of a single-direction plug-in (the host's block plus the device
// cycle that matches it in time) against its unavoidable core: one Lagrange pass per channel
// carried. 44.1 kHz host, 512-sample blocks, primed, trim steady. Built once per plug-in.

#include "VirtualDevices.h"

#ifdef BM_LINK_TO_DEVICE
#include "link/PluginProcessor.h"
using ProcessorUnderTest = BrindlemoorLinkAudioProcessor;
inline auto& streamOf (ProcessorUnderTest& processor) { return processor.stream; }
#else
#include "send/PluginProcessor.h"
using ProcessorUnderTest = BrindlemoorSendAudioProcessor;
inline auto& streamOf (ProcessorUnderTest& processor) { return processor.toDevice; }
#endif

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double hostRate = 44100.0;
constexpr int hostBlock = 512;
constexpr double deviceFramesPerBlock = hostBlock * 48000.0 / hostRate; // about 557.3
constexpr int channels = PluginSettings::channels;
const juce::String deviceName { BM_PLUGIN_DEVICE };

float testSignal (int index)
{
    return 0.5f * std::sin ((float) index * 0.031f);
}

// The processor with its device open on the manual clock; the device side is driven by
// calling its callback directly, so only the processor's own work is measured.
class SingleDirectionRig
{
public:
    SingleDirectionRig()
    {
        setenv ("BM_VDEV_NAMESPACE", ("bench-" + juce::String (getpid())).toRawUTF8(), 1);
        VirtualDevices::setManualClock (true);
        VirtualDevices::install (deviceName);

        processor.reset (dynamic_cast<ProcessorUnderTest*> (createPluginFilter()));
        processor->setRateAndBufferSizeDetails (hostRate, hostBlock);
        processor->prepareToPlay (hostRate, hostBlock);

        for (auto c = 0; c < channels; ++c)
            for (auto i = 0; i < hostBlock; ++i)
                hostInput.setSample (c, i, testSignal (i + c));
        for (auto c = 0; c < 2; ++c)
            for (auto i = 0; i < deviceInput.getNumSamples(); ++i)
                deviceInput.setSample (c, i, testSignal (i + 99 + c));

        while (! primed())
            runBlock();
        for (auto b = 0; b < 100; ++b)
            runBlock();
    }

    ~SingleDirectionRig()
    {
        processor.reset();
        VirtualDevices::uninstall (deviceName);
    }

    void runBlock()
    {
        block.makeCopyOf (hostInput, true);
        processor->processBlock (block, midi);

        owedFrames += deviceFramesPerBlock;
        const auto frames = (int) owedFrames;
        owedFrames -= frames;

        processor->audioDeviceIOCallbackWithContext (deviceInput.getArrayOfReadPointers(), 2,
                                                     deviceOutput.getArrayOfWritePointers(), 2, frames, {});
    }

    bool primed() const { return streamOf (*processor).primed; }

private:
    std::unique_ptr<ProcessorUnderTest> processor;
    juce::AudioBuffer<float> hostInput { channels, hostBlock };
    juce::AudioBuffer<float> block { channels, hostBlock };
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> deviceInput { 2, 1024 };
    juce::AudioBuffer<float> deviceOutput { 2, 1024 };
    double owedFrames = 0.0;
};
} // namespace

static void singleDirectionBlock (benchmark::State& state)
{
    SingleDirectionRig rig;
    for (auto _ : state)
        rig.runBlock();

    if (! rig.primed())
        state.SkipWithError ("the stream fell out of its primed state");
}
BENCHMARK (singleDirectionBlock);

// A block while the device is not installed: the send and receive try to open it at every
// block, the talkback ones only at preparation.
static void blockWithDeviceMissing (benchmark::State& state)
{
    setenv ("BM_VDEV_NAMESPACE", ("bench-missing-" + juce::String (getpid())).toRawUTF8(), 1);
    VirtualDevices::setManualClock (true);

    std::unique_ptr<ProcessorUnderTest> processor (dynamic_cast<ProcessorUnderTest*> (createPluginFilter()));
    processor->setRateAndBufferSizeDetails (hostRate, hostBlock);
    processor->prepareToPlay (hostRate, hostBlock);

    juce::AudioBuffer<float> block (channels, hostBlock);
    juce::MidiBuffer midi;
    for (auto _ : state)
        processor->processBlock (block, midi);

    if (processor->deviceConnected)
        state.SkipWithError ("the device was there");
}
BENCHMARK (blockWithDeviceMissing);

// Per channel carried, the one resampler pass of the stream's direction.
static void lagrangePassesOnly (benchmark::State& state)
{
    const auto sendsToDevice = deviceName.startsWith ("To");
    const auto ratio = sendsToDevice ? hostRate / 48000.0 : 48000.0 / hostRate;
    std::vector<float> input (1024), output (1024);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = testSignal ((int) i);

    juce::LagrangeInterpolator resamplers[channels];
    double owedFrames = 0.0;

    for (auto _ : state)
    {
        owedFrames += deviceFramesPerBlock;
        const auto frames = (int) owedFrames;
        owedFrames -= frames;

        for (auto& resampler : resamplers)
            benchmark::DoNotOptimize (resampler.process (ratio, input.data(), output.data(), sendsToDevice ? frames : hostBlock));
        benchmark::ClobberMemory();
    }
}
BENCHMARK (lagrangePassesOnly);

BENCHMARK_MAIN();
