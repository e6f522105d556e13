// The virtual devices' timing: how late the I/O thread starts its cycles, how far a
// sample travels from a writer's callback to a reader's, and what a cycle costs.

#include "DeviceNamespace.h"
#include "VirtualDeviceType.h"
#include "VirtualDevices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace
{
// Opens virtual devices and hands each one a Client, whose lambda does the measuring inside the
// audio callback. In the two timing benchmarks the lambdas pass results to the benchmark thread
// through atomics, which it polls until enough cycles have run or the click has arrived. Those two
// wait on the real clock, while manualCycle steps a manual clock itself. main installs the devices
// before the benchmarks run, since openDevice ends the program when a device can't be opened.
constexpr double framesPerNs = VirtualDeviceFormat::sampleRate / 1.0e9;

uint64_t monotonicNs()
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return uint64_t (now.tv_sec) * 1'000'000'000u + uint64_t (now.tv_nsec);
}

// An empty name leaves that direction out, as the one-way devices in loopbackLatency do. The mask
// 0b11 asks for the first two channels each way.
std::unique_ptr<juce::AudioIODevice> openDevice (const juce::String& output, const juce::String& input, int bufferSize)
{
    VirtualDeviceType type;
    std::unique_ptr<juce::AudioIODevice> device (type.createDevice (output, input));
    const auto error = device->open (0b11, 0b11, VirtualDeviceFormat::sampleRate, bufferSize);

    if (error.isNotEmpty())
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        std::exit (1);
    }

    return device;
}

// Forwards each device cycle to a lambda. The lambdas capture locals by reference, so a Client and
// those locals are declared before the device and outlive it.
class Client : public juce::AudioIODeviceCallback
{
public:
    using Cycle = std::function<void (const float* const*, float* const*, int, const juce::AudioIODeviceCallbackContext&)>;
    explicit Client (Cycle cycleToRun) : cycle (std::move (cycleToRun)) {}

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int, float* const* outputs, int, int numFrames,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        cycle (inputs, outputs, numFrames, context);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

private:
    Cycle cycle;
};

// Takes the values by copy, so sorting leaves the caller's order alone. The index is cut down to a
// whole number: with 281 values, 0.99 gives 277.2 and so element 277, and 1.0 gives the last, the
// maximum. The vector must not be empty, because size() - 1 would wrap.
double percentile (std::vector<double> values, double fraction)
{
    std::sort (values.begin(), values.end());
    return values[size_t (fraction * double (values.size() - 1))];
}

// Lateness of each cycle: from its deadline to the moment the callback runs.
void ioThreadLateness (benchmark::State& state)
{
    const auto bufferSize = int (state.range (0));
    // At 48 kHz this is 2250 cycles of 64 frames, or 281 of 512 with the fraction dropped.
    const size_t cycles = size_t (3 * VirtualDeviceFormat::sampleRate / bufferSize); // three seconds

    for (auto _ : state)
    {
        std::vector<double> latenessUs (cycles);
        std::atomic<size_t> done { 0 };
        Client client (
            [&] (const float* const*, float* const* outputs, int numFrames, const juce::AudioIODeviceCallbackContext& context) {
                const auto index = done.load();

                // The device keeps calling until it is stopped, so cycles past the end of the
                // vector are not recorded. The signed cast keeps a callback that runs before its
                // deadline slightly negative instead of hugely positive.
                if (index < latenessUs.size() && context.hostTimeNs != nullptr)
                    latenessUs[index] = double (int64_t (monotonicNs() - *context.hostTimeNs)) / 1000.0;

                std::fill_n (outputs[0], numFrames, 0.0f);
                std::fill_n (outputs[1], numFrames, 0.0f);
                // Stored after the lateness is written, so once the waiting thread sees the full
                // count, the entries it covers are complete.
                done.store (index + 1);
            });

        auto device = openDevice ("To BM", "To BM", bufferSize);
        device->start (&client);

        while (done.load() < cycles)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));

        // Read before stopping. The wait polls every 50 ms, so this count can include a few cycles
        // beyond those in the percentiles.
        state.counters["late_cycles"] = device->getXRunCount();
        device->stop();

        state.counters["median_us"] = percentile (latenessUs, 0.5);
        state.counters["p99_us"] = percentile (latenessUs, 0.99);
        state.counters["max_us"] = percentile (latenessUs, 1.0);
        state.counters["cycles"] = double (cycles);
    }
}

// A click written by one client on the real clock, found by another: the frames between
// the writer's cycle and the reader's cycle that delivers it, and between the click's
// output position and its input position.
void loopbackLatency (benchmark::State& state)
{
    const auto bufferSize = int (state.range (0));

    for (auto _ : state)
    {
        std::atomic<uint64_t> clickCycleNs { 0 }, foundCycleNs { 0 };
        // foundAt is both the click's frame in the reader's block and the signal that it was
        // found; -1 means not yet.
        std::atomic<int> foundAt { -1 }, writerCycles { 0 };

        Client writer (
            [&] (const float* const*, float* const* outputs, int numFrames, const juce::AudioIODeviceCallbackContext& context) {
                // The count runs on past 20, so there is exactly one click. The 19 silent cycles
                // before it, about 25 ms at 64 frames and 48 kHz, give the reader, started second,
                // time to run.
                const auto isClickCycle = ++writerCycles == 20;
                std::fill_n (outputs[0], numFrames, 0.0f);
                std::fill_n (outputs[1], numFrames, 0.0f);

                if (isClickCycle)
                {
                    outputs[0][0] = 1.0f;
                    clickCycleNs.store (*context.hostTimeNs);
                }
            });

        Client reader (
            [&] (const float* const* inputs, float* const*, int numFrames, const juce::AudioIODeviceCallbackContext& context) {
                for (int frame = 0; frame < numFrames && foundAt.load() < 0; ++frame)
                {
                    // The exact comparison relies on the sample crossing the device unchanged.
                    if (inputs[0][frame] == 1.0f)
                    {
                        // The cycle time goes in before foundAt, because the waiting thread reads
                        // both as soon as foundAt is no longer negative.
                        foundCycleNs.store (*context.hostTimeNs);
                        foundAt.store (frame);
                    }
                }
            });

        auto writing = openDevice ("From BM", {}, bufferSize);
        auto reading = openDevice ({}, "From BM", bufferSize);
        writing->start (&writer);
        reading->start (&reader);

        while (foundAt.load() < 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        reading->stop();
        writing->stop();

        const auto cycleToCycle = std::llround (double (foundCycleNs.load() - clickCycleNs.load()) * framesPerNs);
        state.counters["callback_to_callback_frames"] = double (cycleToCycle);
        // The click is frame 0 of the writer's block, and the reader's block is counted as
        // starting bufferSize frames before its cycle. With 64-frame buffers, cycles 128 frames
        // apart and the click at frame 5, this gives 128 - 64 + 5 = 69.
        state.counters["output_to_input_frames"] = double (cycleToCycle - bufferSize + foundAt.load());
    }
}

// What one cycle of a duplex device costs on the manual clock (ring reads and writes
// around a callback that copies its input).
void manualCycle (benchmark::State& state)
{
    const auto bufferSize = int (state.range (0));
    // Set before the device opens and turned off only after it closes, so the device spends its
    // whole life on one clock.
    VirtualDevices::setManualClock (true);

    Client copier (
        [] (const float* const* inputs, float* const* outputs, int numFrames, const juce::AudioIODeviceCallbackContext&) {
            std::copy_n (inputs[0], numFrames, outputs[0]);
            std::copy_n (inputs[1], numFrames, outputs[1]);
        });

    auto device = openDevice ("To BM Talkback", "From BM Talkback", bufferSize);
    device->start (&copier);

    for (auto _ : state)
        VirtualDevices::advanceManualClock (bufferSize);

    device->close();
    VirtualDevices::setManualClock (false);
    state.SetItemsProcessed (state.iterations() * bufferSize);
}
} // namespace

// One iteration is enough, as each gathers its own run of cycles or waits for its own click, and
// the counters are overwritten, not summed, on a repeat.
BENCHMARK (ioThreadLateness)->Arg (64)->Arg (512)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (loopbackLatency)->Arg (64)->Arg (512)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (manualCycle)->Arg (64)->Arg (512)->Arg (2048);

int main (int argc, char** argv)
{
    // The namespace comes first, so the installs and removals below stay within it.
    DeviceNamespace::usePrivate ("bench");

    for (auto& name : VirtualDevices::allNames())
        VirtualDevices::install (name);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (auto& name : VirtualDevices::allNames())
        VirtualDevices::uninstall (name);

    return 0;
}
