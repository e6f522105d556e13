// bm_soak: the suite in real time for as long as asked, every glitch with its time and the stage
// that caused it. The plug-ins are hosted from their installed VST3 bundles as a DAW hosts them
// (audio thread at real-time priority where allowed, memory locked); the companion's side runs
// in processes of its own (bm_soak_companion): one plays a tone into the device the plug-ins
// read, one watches the device they write, one watches every device client's timing.
//
//   bm_soak ROUTE [--seconds N] [--rate HZ] [--block FRAMES] [--vst3-dir FOLDER]

#include "CompanionProcess.h"
#include "MonotonicClock.h"
#include "SoakHost.h"
#include "ToneWatch.h"

#include "HostedBundle.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <sys/mman.h>
#include <thread>

namespace
{
// Tones of whole periods in 10 ms windows at 44.1 and 48 kHz alike.
constexpr double toDeviceHz = 1000.0;
constexpr double fromDeviceHz = 500.0;

// A cause shows up in the counters before its glitch is heard: the glitch travels through
// the rings (up to 6144 samples) and the device's latency first. A stalled watcher times
// what it heard by the device's deadlines, so a stall's counters may also come a little after.
constexpr int64_t causeLookBackNs = 1'500'000'000;
constexpr int64_t causeLookAheadNs = 300'000'000;

struct Route
{
    const char* name;
    std::vector<std::pair<const char*, SoakHost::Track>> plugins; // bundle name, its track (plugin filled in later)
    int channels;
    const char* toDevice;   // watched by the companion, or empty
    const char* fromDevice; // played into by the companion, or empty
};

const Route routes[] {
    { "talkback", { { "Brindlemoor Talkback", { nullptr, true, true } } }, 1, "To BM Talkback", "From BM Talkback" },
    { "send-receive",
      { { "Brindlemoor Send", { nullptr, true, false } }, { "Brindlemoor Receive", { nullptr, false, true } } },
      2,
      "To BM",
      "From BM" },
    { "talkback-send", { { "Brindlemoor Talkback Send", { nullptr, true, false } } }, 1, "To BM Talkback", "" },
    { "talkback-receive", { { "Brindlemoor Talkback Receive", { nullptr, false, true } } }, 1, "", "From BM Talkback" },
    { "send", { { "Brindlemoor Send", { nullptr, true, false } } }, 2, "To BM", "" },
    { "receive", { { "Brindlemoor Receive", { nullptr, false, true } } }, 2, "", "From BM" },
    // The baseline: the companion alone, a player into one device and a recorder of it.
    { "device-loop", {}, 2, "To BM Talkback", "To BM Talkback" },
};

struct Options
{
    const Route* route = nullptr;
    double seconds = 600.0;
    double rate = 44100.0;
    int block = 256;
    juce::File vst3Folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
};

struct Event
{
    int64_t ns;
    juce::String stage, text;
    double stallMs = 0.0; // for a late host block or a machine stall: how long; 0 for the other stages
};

// A thread held up less than this is covered by every ring and latency on the way (the
// smallest is the 2048 free slots a primed ring keeps, about 43 ms), so it causes nothing alone.
constexpr double harmlessStallMs = 40.0;

bool couldCauseAGlitch (const Event& event)
{
    return event.stallMs == 0.0 || event.stallMs >= harmlessStallMs;
}

struct Glitch
{
    int64_t ns;
    juce::String where, kind;
    double durationMs, shiftDeg;
};

juce::String loadAverage()
{
    return juce::File ("/proc/loadavg").loadFileAsString().upToFirstOccurrenceOf (" ", false, false) + " "
           + juce::File ("/proc/loadavg")
                 .loadFileAsString()
                 .fromFirstOccurrenceOf (" ", false, false)
                 .upToFirstOccurrenceOf (" ", false, false);
}

juce::String ms (int64_t ns)
{
    return juce::String ((double) ns / 1.0e6, 1) + " ms";
}

int usage (const juce::String& problem)
{
    std::cerr << "bm_soak: " << problem
              << "\nUsage: bm_soak ROUTE [--seconds N] [--rate HZ] [--block FRAMES] [--vst3-dir FOLDER]\n"
              << "  ROUTE: talkback, send-receive, talkback-send, talkback-receive, send, receive, or device-loop\n"
                 "         (the baseline: the companion's player and recorder on one device, no host)\n"
                 "  defaults: 600 seconds, 44100 Hz, blocks of 256, bundles from ~/.vst3\n";
    return 2;
}

bool parse (int argc, char* argv[], Options& options, juce::String& problem)
{
    for (int index = 1; index < argc; ++index)
    {
        const juce::String argument (argv[index]);
        const juce::String value (index + 1 < argc ? argv[index + 1] : "");

        if (argument == "--seconds" && value.getDoubleValue() > 0.0)
            options.seconds = value.getDoubleValue();
        else if (argument == "--rate" && value.getDoubleValue() > 0.0)
            options.rate = value.getDoubleValue();
        else if (argument == "--block" && value.getIntValue() > 0 && value.getIntValue() <= AudioBlock::largest)
            options.block = value.getIntValue();
        else if (argument == "--vst3-dir" && value.isNotEmpty())
            options.vst3Folder = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (! argument.startsWith ("--") && options.route == nullptr)
        {
            for (auto& route : routes)
                if (argument == route.name)
                    options.route = &route;

            if (options.route == nullptr)
                return (problem = "unknown route " + argument), false;

            continue;
        }
        else
            return (problem = "wrong argument " + argument), false;

        ++index;
    }

    if (options.route == nullptr)
        problem = "no route given";

    return options.route != nullptr;
}

// Reads the companions' lines into glitches, events and the final client table.
struct Gathered
{
    std::vector<Glitch> glitches;
    std::vector<Event> events;
    juce::StringArray clients, failures;
    std::map<juce::String, int64_t> armedNs; // per watch
};

void gather (const juce::StringArray& lines, const juce::String& where, const juce::StringArray& devices, Gathered& into)
{
    for (auto& line : lines)
    {
        auto words = juce::StringArray::fromTokens (line, " ", "");

        if (words[0] == "armed")
            into.armedNs[where] = words[1].getLargeIntValue();
        else if (words[0] == "glitch")
            into.glitches.push_back (
                { words[1].getLargeIntValue(), where, words[2], words[3].getDoubleValue(), words[4].getDoubleValue() });
        else if (words[0] == "event")
            into.events.push_back (
                { words[1].getLargeIntValue(), words[2], line.fromFirstOccurrenceOf (words[2] + " ", false, false),
                  words[2] == "machine" ? line.fromLastOccurrenceOf ("woke ", false, false).getDoubleValue() : 0.0 });
        else if (words[0] == "client")
            into.clients.add (devices[words[1].getIntValue()].quoted().paddedRight (' ', 20) + " " + words[3] + "[" + words[2]
                              + "]: cycles " + words[4] + ", late " + words[5] + ", skips " + words[6] + ", latest start "
                              + juce::String (1000.0 * words[7].getDoubleValue() / 48000.0, 1) + " ms");
        else if (words[0] == "failed")
            into.failures.add (where + ": " + line.fromFirstOccurrenceOf ("failed ", false, false));
    }
}

// What is left when no stage on the way counted anything: the stage the host cannot see.
juce::String byElimination (const Glitch& glitch, bool hostedPlugins)
{
    if (! hostedPlugins)
        return "the companion's own device threads";

    const auto toDevice = glitch.where.startsWith ("recording");
    const auto hole = glitch.kind == "hole";
    return juce::String ("by elimination the plug-in's ") + (toDevice ? "to-device" : "from-device") + " ring "
           + (hole ? "ran short (its reader played silence)"
                   : "was full (its writer dropped a block) or its resampling restarted");
}

juce::String hostEventText (const SoakHost::Event& event)
{
    switch (event.type)
    {
        case SoakHost::Event::Type::lateBlock:
            return "a host block started " + ms (event.value) + " late";
        case SoakHost::Event::Type::longGap:
            return "the host called no block for " + ms (event.value) + " (the receive side starts over)";
        case SoakHost::Event::Type::slowBlock:
            return "one host block took " + ms (event.value);
    }

    return {};
}

juce::String stageOf (SoakHost::Event::Type type)
{
    return type == SoakHost::Event::Type::longGap     ? "host-gap"
           : type == SoakHost::Event::Type::slowBlock ? "host-slow"
                                                      : "host-late";
}
} // namespace

int main (int argc, char* argv[])
{
    Options options;

    if (juce::String problem; ! parse (argc, argv, options, problem))
        return usage (problem);

    const auto& route = *options.route;
    const auto companion =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("bm_soak_companion");

    // As a DAW does: nothing the audio thread touches may be paged out.
    const auto locked = mlockall (MCL_CURRENT | MCL_FUTURE) == 0;
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto loadAtStart = loadAverage();

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    std::vector<SoakHost::Track> tracks;

    for (auto& [bundle, track] : route.plugins)
    {
        auto hosted = HostedBundle::load (options.vst3Folder, bundle, route.channels, options.rate, options.block);

        if (hosted.instance == nullptr)
        {
            std::cout << "FAIL: " << hosted.error << std::endl;
            return 1;
        }

        tracks.push_back ({ hosted.instance.get(), track.getsTone, track.watched });
        plugins.push_back (std::move (hosted.instance));
    }

    // JUCE's VST3 host made and dropped an instance of each to read its description; the
    // flusher that instance started writes its half second now, before the soak counts.
    juce::Thread::sleep (plugins.empty() ? 0 : 1500);

    const auto seconds = options.seconds;
    const juce::String secondsText (seconds, 3);
    juce::StringArray devices;

    for (auto* device : { route.toDevice, route.fromDevice })
        if (*device != 0)
            devices.addIfNotAlreadyThere (device);

    auto monitorArguments = juce::StringArray { "monitor", juce::String (seconds + 6.0, 3) };
    monitorArguments.addArray (devices);
    CompanionProcess monitor (companion, monitorArguments);
    std::unique_ptr<CompanionProcess> player, watcher;

    if (*route.fromDevice != 0)
        player = std::make_unique<CompanionProcess> (
            companion,
            juce::StringArray { "play", route.fromDevice, juce::String (fromDeviceHz), juce::String (seconds + 5.0, 3) });

    // The watcher stops before the host does: a device whose writer stopped is silent.
    if (*route.toDevice != 0)
        watcher = std::make_unique<CompanionProcess> (
            companion, juce::StringArray { "watch", route.toDevice, juce::String (plugins.empty() ? fromDeviceHz : toDeviceHz),
                                           secondsText });

    const auto startNs = monotonicNs() + 200'000'000;
    const auto deviceWatch = "recording of " + juce::String (route.toDevice).quoted();
    const juce::String hostWatch ("host output");
    Gathered gathered;

    SoakHost host (tracks, route.channels, options.rate, options.block, toDeviceHz);
    ToneWatch hostToneWatch (fromDeviceHz, options.rate, [&] (const ToneWatch::Glitch& glitch) {
        gathered.glitches.push_back ({ glitch.startNs, hostWatch, glitch.kind == ToneWatch::Kind::hole ? "hole" : "jump",
                                       glitch.durationMs, glitch.phaseShiftDeg });
    });

    if (! plugins.empty())
        host.start (startNs, (int64_t) ((seconds + 2.0) * options.rate / options.block));

    std::cout << "bm_soak " << route.name << ": " << secondsText << " s at " << options.rate << " Hz, blocks of " << options.block
              << "; memory " << (locked ? "locked" : "NOT locked") << "; load average at start " << loadAtStart << std::endl;

    const auto endNs = startNs + (int64_t) ((seconds + (plugins.empty() ? 0.5 : 2.0)) * 1.0e9);
    auto nextProgress = startNs + 60'000'000'000;

    struct
    {
        size_t index;
        int count;
        int64_t lastNs, firstLateness;
    } lateRun {};

    while (monotonicNs() < endNs || (! plugins.empty() && ! host.finished()))
    {
        juce::Thread::sleep (20);
        host.watchedOutput().drain (
            [&] (const AudioBlock& block) { hostToneWatch.add (block.samples, block.count, block.firstSampleNs); });
        host.events().drain ([&] (const SoakHost::Event& event) {
            // Blocks run back to back after a stall are one event: the first, and how many followed.
            if (event.type == SoakHost::Event::Type::lateBlock && lateRun.count > 0 && event.ns - lateRun.lastNs < 100'000'000)
            {
                lateRun.lastNs = event.ns;
                gathered.events[lateRun.index].text =
                    juce::String (++lateRun.count) + " host blocks late, the first by " + ms (lateRun.firstLateness);
                return;
            }

            if (event.type == SoakHost::Event::Type::lateBlock)
                lateRun = { gathered.events.size(), 1, event.ns, event.value };

            const auto stallMs = event.type == SoakHost::Event::Type::lateBlock ? (double) event.value / 1.0e6 : 0.0;
            gathered.events.push_back ({ event.ns, stageOf (event.type), hostEventText (event), stallMs });
        });

        if (watcher != nullptr)
            gather (watcher->takeLines(), deviceWatch, devices, gathered);

        if (hostToneWatch.isArmed())
            gathered.armedNs[hostWatch] = hostToneWatch.armedAtNs();

        if (monotonicNs() > nextProgress)
        {
            nextProgress += 60'000'000'000;
            std::cout << "  " << juce::String ((monotonicNs() - startNs) / 1.0e9, 0) << " s: " << gathered.glitches.size()
                      << " glitches so far; load average " << loadAverage() << std::endl;
        }
    }

    host.join();
    hostToneWatch.finish();

    for (auto* process : { watcher.get(), player.get(), &monitor })
    {
        if (process == nullptr)
            continue;

        process->waitForEnd (15000);
        gather (process->takeLines(),
                process == watcher.get()  ? deviceWatch
                : process == player.get() ? "player"
                                          : "monitor",
                devices, gathered);
    }

    const auto hostReal = host.gotRealTimePriority();
    plugins.clear();

    // Only what happened once a watch had a steady tone counts.
    std::sort (gathered.glitches.begin(), gathered.glitches.end(), [] (auto& a, auto& b) { return a.ns < b.ns; });
    std::sort (gathered.events.begin(), gathered.events.end(), [] (auto& a, auto& b) { return a.ns < b.ns; });
    const auto at = [startNs] (int64_t ns) {
        return juce::String ((double) (ns - startNs) / 1.0e9, 3).paddedLeft (' ', 9) + " s";
    };

    std::cout << "\nStages (load average at end " << loadAverage() << "):\n";

    if (! plugins.empty() || ! route.plugins.empty())
        std::cout << "  host thread (" << (hostReal ? "real-time priority" : "ORDINARY priority, real time refused")
                  << "): " << host.blocksRun() << " blocks, " << host.lateBlocks() << " more than a block late, latest start "
                  << ms (host.worstLatenessNs()) << ", slowest block " << ms (host.worstBlockNs()) << ", " << host.longGaps()
                  << " gaps over 100 ms" << std::endl;

    for (auto& client : gathered.clients)
        std::cout << "  device client " << client << std::endl;

    for (auto& failure : gathered.failures)
        std::cout << "  FAILED " << failure << std::endl;

    std::cout << "\nEvents counted by the stages:\n";
    for (auto& event : gathered.events)
        std::cout << at (event.ns) << "  " << event.stage.paddedRight (' ', 12) << event.text << std::endl;

    std::cout << "\nGlitches heard:\n";
    std::map<juce::String, int> counted;

    for (auto& glitch : gathered.glitches)
    {
        const auto armed = gathered.armedNs.find (glitch.where);
        const auto afterPriming = armed != gathered.armedNs.end() && glitch.ns >= armed->second;

        std::cout << at (glitch.ns) << "  " << glitch.where << ": " << (glitch.kind == "hole" ? "hole" : "phase jump") << ", "
                  << juce::String (glitch.durationMs, 0) << " ms, phase " << juce::String (glitch.shiftDeg, 0) << " deg"
                  << (afterPriming ? "" : " (while priming, not counted)") << std::endl;

        if (! afterPriming)
            continue;

        ++counted[glitch.where];

        // The cause named is the stage whose count that could cause a glitch came nearest it; the
        // others are listed.
        const Event* nearest = nullptr;
        std::vector<const Event*> others;

        for (auto& event : gathered.events)
        {
            if (event.ns < glitch.ns - causeLookBackNs || event.ns > glitch.ns + causeLookAheadNs)
                continue;

            if (couldCauseAGlitch (event)
                && (nearest == nullptr || std::abs (event.ns - glitch.ns) < std::abs (nearest->ns - glitch.ns)))
                nearest = &event;

            others.push_back (&event);
        }

        if (nearest == nullptr)
            std::cout << "             cause: no stage counted anything that long; "
                      << byElimination (glitch, ! route.plugins.empty()) << std::endl;

        for (auto* event : others)
            std::cout << "             " << (event == nearest ? "cause: " : "also:  ") << event->stage << " at "
                      << at (event->ns).trim() << ": " << event->text << std::endl;
    }

    std::cout << "\nSummary (" << route.name << ", " << options.rate << " Hz / " << options.block << "):\n";
    auto total = 0;

    for (auto& [where, armedNs] : gathered.armedNs)
    {
        const auto watched = (double) (endNs - armedNs) / 1.0e9;
        const auto count = counted[where];
        total += count;
        std::cout << "  " << where << ": " << count << " glitches in " << juce::String (watched, 0)
                  << " s after priming = " << juce::String (count * 3600.0 / std::max (watched, 1.0), 1) << " per hour"
                  << std::endl;
    }

    const auto expectedWatches = (*route.toDevice != 0 ? 1 : 0) + (*route.fromDevice != 0 && ! route.plugins.empty() ? 1 : 0);

    if ((int) gathered.armedNs.size() < expectedWatches || ! gathered.failures.isEmpty())
    {
        std::cout << "FAIL: a watched tone never became steady, or a companion failed" << std::endl;
        return 1;
    }

    std::cout << (total == 0 ? "PASS: no glitch after priming" : "GLITCHES: " + juce::String (total) + " after priming")
              << std::endl;
    return total == 0 ? 0 : 1;
}
