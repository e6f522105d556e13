// bm_soak_companion: the companion's side of a soak, one job per process, as bmdev play and
// bmdev record would run beside a host. It prints one fact a line for bm_soak (times in
// nanoseconds of CLOCK_MONOTONIC, which every process shares):
//   play DEVICE HZ SECONDS     writes a steady tone into the device, then half a second of silence
//   watch DEVICE HZ SECONDS    reads the device and reports "armed NS" once the tone is steady,
//                              then "glitch NS hole|jump DURATION_MS SHIFT_DEG" for every glitch
//   monitor SECONDS DEVICE...  reports "event NS STAGE TEXT" whenever a client of the devices
//                              counts a late cycle or a skip, a flusher writes, the machine
//                              stalls or the wall clock steps; at the end one line
//                              "client DEVICE PID NAME CYCLES LATE SKIPS WORST_LATE_FRAMES" each.

#include "BlockFifo.h"
#include "ToneWatch.h"

#include "DeviceSegment.h"
#include "DeviceSession.h"
#include "DeviceTimeline.h"
#include "VirtualDeviceType.h"
#include "VirtualDevices.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace
{
constexpr double deviceRate = VirtualDeviceFormat::sampleRate;
constexpr float toneAmplitude = 0.25f;
constexpr double pi = 3.14159265358979323846;

void say (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

int fail (const juce::String& text)
{
    say ("failed " + text);
    return 1;
}

class Callback : public juce::AudioIODeviceCallback
{
public:
    using Cycle = std::function<void (const float* const*, int, float* const*, int, int, int64_t)>;
    explicit Callback (Cycle cycleToRun) : cycle (std::move (cycleToRun)) {}

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numFrames, const juce::AudioIODeviceCallbackContext& context) override
    {
        cycle (inputs, numInputs, outputs, numOutputs, numFrames,
               context.hostTimeNs != nullptr ? (int64_t) *context.hostTimeNs : 0);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

private:
    Cycle cycle;
};

// The device as bmdev opens it: through a device manager, at the default buffer size.
struct OpenDevice
{
    juce::AudioDeviceManager manager;
    juce::String error;

    OpenDevice (const juce::String& input, const juce::String& output, juce::AudioIODeviceCallback& callback)
    {
        addVirtualDeviceType (manager);
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.inputDeviceName = input;
        setup.outputDeviceName = output;
        setup.sampleRate = deviceRate;
        setup.bufferSize = VirtualDeviceFormat::defaultBufferSize;
        error = manager.initialise (input.isEmpty() ? 0 : 2, output.isEmpty() ? 0 : 2, nullptr, false, {}, &setup);

        if (error.isEmpty())
            manager.addAudioCallback (&callback);
    }

    ~OpenDevice() { manager.closeAudioDevice(); }
};

void waitSeconds (double seconds)
{
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
}

int play (const juce::String& device, double hz, double seconds)
{
    double phase = 0.0;
    const auto step = 2.0 * pi * hz / deviceRate;

    DeviceSession session ([&] (const float* const*, int, float* const* outputs, int numOutputs, int numFrames) {
        for (int frame = 0; frame < numFrames; ++frame)
        {
            const auto sample = toneAmplitude * (float) std::sin (phase);
            phase = std::fmod (phase + step, 2.0 * pi);

            for (int channel = 0; channel < numOutputs; ++channel)
                outputs[channel][frame] = sample;
        }
    });

    if (const auto error = session.open ({}, device); error.isNotEmpty())
        return fail (error);

    waitSeconds (seconds);

    // The device keeps its last audio: the tone must not sound on after the soak.
    session.closeLeavingSilence();
    return 0;
}

int watch (const juce::String& device, double hz, double seconds)
{
    auto fifo = std::make_unique<BlockFifo<AudioBlock, 512>>();
    const auto nsPerFrame = 1.0e9 / deviceRate;

    Callback callback ([&] (const float* const* inputs, int numInputs, float* const*, int, int numFrames, int64_t dueNs) {
        if (numInputs == 0 || numFrames > AudioBlock::largest)
            return;

        // The cycle due at D hears its frames over the period that ends at D.
        AudioBlock block;
        block.firstSampleNs = dueNs - (int64_t) std::llround (numFrames * nsPerFrame);
        block.count = numFrames;
        std::copy_n (inputs[0], numFrames, block.samples);
        fifo->push (block);
    });

    ToneWatch toneWatch (hz, deviceRate, [] (const ToneWatch::Glitch& glitch) {
        say ("glitch " + juce::String (glitch.startNs) + (glitch.kind == ToneWatch::Kind::hole ? " hole " : " jump ")
             + juce::String (glitch.durationMs, 1) + " " + juce::String (glitch.phaseShiftDeg, 1));
    });

    OpenDevice open (device, {}, callback);

    if (open.error.isNotEmpty())
        return fail (open.error);

    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    auto wasArmed = false;

    while (std::chrono::steady_clock::now() < end)
    {
        waitSeconds (0.02);
        fifo->drain ([&] (const AudioBlock& block) { toneWatch.add (block.samples, block.count, block.firstSampleNs); });

        if (toneWatch.isArmed() && ! wasArmed)
        {
            wasArmed = true;
            say ("armed " + juce::String (toneWatch.armedAtNs()));
        }
    }

    toneWatch.finish();

    if (fifo->droppedCount() > 0)
        say ("event " + juce::String (DeviceTimeline::nowNs()) + " watcher " + juce::String (fifo->droppedCount())
             + " blocks not analysed (the watcher fell behind)");

    return 0;
}

// Above the devices' I/O threads, so that its own lateness measures the machine, not them.
void raiseMonitorPriority()
{
    sched_param parameters {};
    parameters.sched_priority = sched_get_priority_max (SCHED_FIFO) - 5;
    pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters);
}

int64_t wallMinusMonotonicNs()
{
    timespec wall {};
    clock_gettime (CLOCK_REALTIME, &wall);
    return int64_t (wall.tv_sec) * DeviceTimeline::nanosecondsPerSecond + wall.tv_nsec - DeviceTimeline::nowNs();
}

juce::String framesAsMs (int64_t frames)
{
    return juce::String (1000.0 * (double) frames / deviceRate, 1) + " ms";
}

int monitor (double seconds, const juce::StringArray& devices)
{
    constexpr int64_t periodNs = 5'000'000;
    constexpr int64_t machineStallNs = 10'000'000;
    constexpr int64_t wallStepNs = 2'000'000;

    struct Seen
    {
        ClientInfo last;
        bool flusherReported = false;
    };

    std::map<std::pair<int, int>, Seen> seen; // (device index, process id)

    // Mapped once: mapping a segment at every poll would disturb the very threads watched.
    std::vector<std::unique_ptr<DeviceSegment>> segments;

    for (auto& device : devices)
    {
        juce::String error;
        segments.push_back (DeviceSegment::open (device, error));

        if (segments.back() == nullptr)
            return fail (error);
    }

    raiseMonitorPriority();

    const auto start = DeviceTimeline::nowNs();
    const auto end = start + (int64_t) (seconds * 1.0e9);
    auto due = start;
    auto lastWallOffset = wallMinusMonotonicNs();

    while (due < end)
    {
        due += periodNs;
        const auto wakeAt = DeviceTimeline::toTimespec (due);
        clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeAt, nullptr);
        const auto now = DeviceTimeline::nowNs();

        if (now - due > machineStallNs)
            say ("event " + juce::String (due) + " machine the machine stalled: the monitor, above every audio thread, woke "
                 + juce::String ((now - due) / 1.0e6, 1) + " ms late");

        if (const auto offset = wallMinusMonotonicNs(); std::abs (offset - lastWallOffset) > wallStepNs)
        {
            say ("event " + juce::String (now) + " wall-clock the wall clock stepped by "
                 + juce::String ((offset - lastWallOffset) / 1.0e6, 1) + " ms against the monotonic clock");
            lastWallOffset = offset;
        }

        // Polling costs a system call a client; a poll that ran late is caught up, not repeated.
        if (now - due > periodNs)
            due = now;

        for (int index = 0; index < devices.size(); ++index)
        {
            for (auto& client : segments[(size_t) index]->clients())
            {
                auto& entry = seen[{ index, client.processId }];
                const auto where =
                    devices[index].quoted() + " " + client.processName + "[" + juce::String (client.processId) + "]";
                const auto isFlusher = client.processName.endsWith ("Flush");

                if (isFlusher && ! entry.flusherReported)
                {
                    entry.flusherReported = true;
                    say ("event " + juce::String (now) + " flusher " + where + " writes half a second of silence");
                }

                if (client.lateCycles > entry.last.lateCycles)
                    say ("event " + juce::String (now) + " device-late " + where + " "
                         + juce::String (client.lateCycles - entry.last.lateCycles) + " late cycle(s), latest start so far "
                         + framesAsMs (client.worstLateFrames));

                if (client.skips > entry.last.skips)
                    say ("event " + juce::String (now) + " device-skip " + where + " gave up "
                         + juce::String (client.skips - entry.last.skips) + " stall(s) too long to catch up");

                entry.last = client;
            }
        }
    }

    for (auto& [key, entry] : seen)
    {
        const auto& client = entry.last;
        say ("client " + juce::String (key.first) + " " + juce::String (client.processId) + " " + client.processName + " "
             + juce::String (client.cycles) + " " + juce::String (client.lateCycles) + " " + juce::String (client.skips) + " "
             + juce::String (client.worstLateFrames));
    }

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (int index = 1; index < argc; ++index)
        arguments.add (juce::String::fromUTF8 (argv[index]));

    const juce::ScopedJuceInitialiser_GUI framework;
    const auto job = arguments[0];

    if ((job == "play" || job == "watch") && arguments.size() == 4)
    {
        const auto device = VirtualDevices::canonicalName (arguments[1]);

        if (device.isEmpty())
            return fail ("no device " + arguments[1].quoted());

        return job == "play" ? play (device, arguments[2].getDoubleValue(), arguments[3].getDoubleValue())
                             : watch (device, arguments[2].getDoubleValue(), arguments[3].getDoubleValue());
    }

    if (job == "monitor" && arguments.size() >= 3)
    {
        juce::StringArray devices;

        for (int index = 2; index < arguments.size(); ++index)
            devices.add (VirtualDevices::canonicalName (arguments[index]));

        return monitor (arguments[1].getDoubleValue(), devices);
    }

    std::fprintf (stderr, "Usage: bm_soak_companion play|watch DEVICE HZ SECONDS | monitor SECONDS DEVICE...\n"
                          "(started by bm_soak)\n");
    return 2;
}
