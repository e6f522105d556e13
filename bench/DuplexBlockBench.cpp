// One steady-state duplex talkback block (the host's block plus the device cycle that
// matches it in time) against its unavoidable core: the two Lagrange passes alone.
// 44.1 kHz host, 512-sample blocks, both directions primed, trims steady.

#include "VirtualDevices.h"
#include "talkback/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
// Runs a talkback processor and its device callback in step on one thread, then times the same
// resampling without the processor. DuplexRig installs the devices, prepares the processor and
// runs blocks until both directions are primed, all before timing starts. Both benchmarks use the
// same test signal and the same count of device frames per block, so their times can be compared.
constexpr double hostRate = 44100.0;
constexpr int hostBlock = 512;
constexpr double deviceFramesPerBlock = hostBlock * 48000.0 / hostRate; // about 557.3

float testSignal (int index)
{
    return 0.5f * std::sin ((float) index * 0.031f);
}

// The processor with its device open on the manual clock; the device side is driven by
// calling its callback directly, so only the processor's own work is measured.
class DuplexRig
{
public:
    DuplexRig()
    {
        // Order matters here: namespace and manual clock first, then the devices, and only then
        // the processor, whose preparation needs them installed.
        setenv ("BM_VDEV_NAMESPACE", ("bench-" + juce::String (getpid())).toRawUTF8(), 1);
        VirtualDevices::setManualClock (true);
        VirtualDevices::install ("From BM Talkback");
        VirtualDevices::install ("To BM Talkback");

        processor.reset (dynamic_cast<BrindlemoorTalkbackAudioProcessor*> (createPluginFilter()));
        processor->setRateAndBufferSizeDetails (hostRate, hostBlock);
        processor->prepareToPlay (hostRate, hostBlock);

        for (auto i = 0; i < hostBlock; ++i)
            hostInput.setSample (0, i, testSignal (i));
        for (auto i = 0; i < (int) deviceInput.size(); ++i)
            deviceInput[(size_t) i] = testSignal (i + 99);

        while (! (processor->toDevicePrimed && processor->fromDevicePrimed))
            runBlock();
        // Another 100 blocks, about 1.2 seconds of audio, let the trims settle before timing.
        for (auto b = 0; b < 100; ++b)
            runBlock();
    }

    ~DuplexRig()
    {
        // Members are destroyed after this body, so without the reset the processor would outlive
        // the devices it uses.
        processor.reset();
        VirtualDevices::uninstall ("From BM Talkback");
        VirtualDevices::uninstall ("To BM Talkback");
    }

    void runBlock()
    {
        // processBlock works in place, so the input is copied in afresh for each block; true
        // reuses the buffer's memory instead of allocating.
        block.makeCopyOf (hostInput, true);
        processor->processBlock (block, midi);

        owedFrames += deviceFramesPerBlock;
        // Whole frames are delivered and the fraction is carried over: about 557.28 falls due each
        // time, so three calls give 557 and the fourth 558. The two sides thus never drift apart.
        const auto frames = (int) owedFrames;
        owedFrames -= frames;

        const float* inputs[] = { deviceInput.data() };
        float* outputs[] = { deviceOutput.data() };
        processor->audioDeviceIOCallbackWithContext (inputs, 1, outputs, 1, frames, {});
    }

    bool primed() const { return processor->toDevicePrimed && processor->fromDevicePrimed; }

private:
    std::unique_ptr<BrindlemoorTalkbackAudioProcessor> processor;
    juce::AudioBuffer<float> hostInput { 1, hostBlock };
    juce::AudioBuffer<float> block { 1, hostBlock };
    juce::MidiBuffer midi;
    std::vector<float> deviceInput = std::vector<float> (1024);
    std::vector<float> deviceOutput = std::vector<float> (1024);
    double owedFrames = 0.0;
};
} // namespace

static void duplexBlock (benchmark::State& state)
{
    DuplexRig rig;
    for (auto _ : state)
        rig.runBlock();

    // An unprimed block does different work, so its time would not stand for the steady state.
    if (! rig.primed())
        state.SkipWithError ("a direction fell out of its primed state");
}
BENCHMARK (duplexBlock);

static void lagrangePassesOnly (benchmark::State& state)
{
    // Making up to 558 device frames at 44100 / 48000 uses at most 513 host samples, which the 8
    // extra cover.
    std::vector<float> hostInput (hostBlock + 8), deviceInput (1024), hostOutput (hostBlock), deviceOutput (1024);
    for (size_t i = 0; i < deviceInput.size(); ++i)
        deviceInput[i] = testSignal ((int) i + 99);
    for (size_t i = 0; i < hostInput.size(); ++i)
        hostInput[i] = testSignal ((int) i);

    juce::LagrangeInterpolator toDevice, fromDevice;
    double owedFrames = 0.0;

    for (auto _ : state)
    {
        owedFrames += deviceFramesPerBlock;
        const auto frames = (int) owedFrames;
        owedFrames -= frames;

        // The ratio is input samples per output sample. The interpolators live outside the loop
        // and keep their history between blocks, as in a running stream.
        benchmark::DoNotOptimize (fromDevice.process (48000.0 / hostRate, deviceInput.data(), hostOutput.data(), hostBlock));
        benchmark::DoNotOptimize (toDevice.process (hostRate / 48000.0, hostInput.data(), deviceOutput.data(), frames));
        benchmark::ClobberMemory();
    }
}
BENCHMARK (lagrangePassesOnly);

BENCHMARK_MAIN();
