// bm_demo: the suite's main job, end to end. The installed VST3 bundles are hosted as a DAW hosts
// them, at 44.1 kHz in blocks of 512, fed a 1 kHz tone in real time, while bmdev plays the
// companion and sends back whatever arrives: `bmdev loop`, or with --jack `bmdev jack` in a
// private JACK server that loops the ports, or with --remote the same through jacktrip and a
// second JACK server. What comes back is measured: level, cleanness and round-trip latency.
// Ends with PASS or FAIL; any failure names its cause and exits non-zero.

#include "BridgeRun.h"
#include "CompanionLoop.h"
#include "HostBridges.h"
#include "JackCompanion.h"
#include "LatencyAnatomy.h"
#include "LiveReport.h"
#include "LoadedBundle.h"
#include "SignalAnalysis.h"
#include "ToneAndClicks.h"

#include <iostream>
#include <thread>

namespace
{
// A steady 1 kHz tone at -12 dBFS, a second of silence, then clicks one second apart. The tone's
// last two seconds, once the bridge is primed, are judged.
constexpr double toneHz = 1000.0;
constexpr ToneAndClicks testSignal { 44100.0, 512, 0.25f, 0.5f, 4 * 44100, 44100, 44100, 3 };
constexpr int toneCheckSamples = 2 * 44100;
// With a tone of 4 * 44100 samples the judged window is samples 88200 to 176399.
constexpr int toneCheckStart = testSignal.toneSamples - toneCheckSamples;

struct Options
{
    juce::File vst3Folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
    juce::File bmdev = findBmdev();
    enum class CompanionKind
    {
        loop,
        jack,
        remote
    } companion = CompanionKind::loop;
};

// Only builds the companion; runRoute() starts and stops it. The loop case leaves the switch so
// that the function still returns a value after it.
std::unique_ptr<Companion> makeCompanion (const Options& options)
{
    switch (options.companion)
    {
        case Options::CompanionKind::jack:
            return std::make_unique<JackCompanion> (JackCompanion::Mode::local, options.bmdev);
        case Options::CompanionKind::remote:
            return std::make_unique<JackCompanion> (JackCompanion::Mode::remote, options.bmdev);
        case Options::CompanionKind::loop:
            break;
    }

    return std::make_unique<CompanionLoop> (options.bmdev);
}

// Replaces the words "bmdev loop" in a route's title, so the titles below have to contain exactly
// that text for the heading to name the companion in use.
juce::String companionName (const Options& options)
{
    switch (options.companion)
    {
        case Options::CompanionKind::jack:
            return "JACK";
        case Options::CompanionKind::remote:
            return "jacktrip";
        case Options::CompanionKind::loop:
            break;
    }

    return "bmdev loop";
}

// One trip out and back. companionFrom is the device the plug-in plays into and the companion
// reads; companionTo is the one the companion writes and the plug-in reads.
struct Route
{
    juce::String title;
    juce::StringArray plugins; // loaded in this order; the bridge takes them in this order
    int channels;
    juce::String companionFrom, companionTo; // the loop bmdev runs
};

// The number of plug-ins selects the bridge in runRoute(): one serves both directions, two are a
// sender followed by a receiver, so their order must stay.
const Route routes[] {
    { "\"Brindlemoor Talkback\" -> \"To BM Talkback\" -> bmdev loop -> \"From BM Talkback\" -> \"Brindlemoor Talkback\"",
      { "Brindlemoor Talkback" },
      1,
      "To BM Talkback",
      "From BM Talkback" },
    { "\"Brindlemoor Send\" -> \"To BM\" -> bmdev loop -> \"From BM\" -> \"Brindlemoor Receive\"",
      { "Brindlemoor Send", "Brindlemoor Receive" },
      2,
      "To BM",
      "From BM" },
};

// Labels the live display by sample position. Each boundary belongs to the later phase: 4.0 s is
// sample 176400, no longer below toneSamples, and reads as silence.
juce::String phaseAt (double seconds)
{
    const auto sample = (int) (seconds * testSignal.sampleRate);
    return sample < testSignal.toneSamples ? "tone" : sample < testSignal.clickAt (0) ? "silence" : "clicks";
}

// Returns only when the run has finished, so the caller can take its complete output straight
// afterwards. It just watches: the tenth of a second between readings sets the display's pace, not
// the audio's.
void showLiveLevels (const BridgeRun& run)
{
    const auto total = testSignal.totalSamples() / testSignal.sampleRate;

    while (! run.finished())
    {
        const auto seconds = run.secondsDone();
        LiveReport::levels (seconds, total, phaseAt (seconds), run.lastInputPeak(), run.lastOutputPeak());
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    LiveReport::levels (total, total, "done", run.lastInputPeak(), run.lastOutputPeak());
    LiveReport::endLevels();
}

juce::String channelName (int channel, int channels)
{
    return channels == 1 ? juce::String() : channel == 0 ? juce::String ("left: ") : juce::String ("right: ");
}

double toMs (int samples)
{
    return 1000.0 * samples / testSignal.sampleRate;
}

// What came back on one channel, against what went in; the round trip in samples, or -1.
bool judgeChannel (const float* back, const juce::String& label, int& roundTrip)
{
    const auto* toneWindow = back + toneCheckStart;
    // An amplitude of 0.25 is 20 * log10 (0.25) = -12.04 dBFS, so a peak from about -13.04 to
    // -11.04 passes the level check.
    const auto sentDb = 20.0 * std::log10 (testSignal.toneAmplitude);
    const auto backDb = SignalAnalysis::peakDb (toneWindow, toneCheckSamples);
    const auto share = SignalAnalysis::toneShare (toneWindow, toneCheckSamples, toneHz, testSignal.sampleRate);
    const auto quiet = SignalAnalysis::quietBlocks (toneWindow, toneCheckSamples, testSignal.blockSize, sentDb);

    const auto levelOk = std::abs (backDb - sentDb) <= 1.0;
    // A short gap barely moves a peak or a share taken over two seconds, so a single quiet block
    // is enough to fail.
    const auto cleanOk = share >= 0.95 && quiet == 0;
    LiveReport::check (levelOk, label + "tone came back at " + juce::String (backDb, 1) + " dBFS (sent "
                                    + juce::String (sentDb, 1) + " dBFS; within 1 dB expected)");
    LiveReport::check (cleanOk, label + juce::String (share * 100.0, 1) + " % of it at 1 kHz, " + juce::String (quiet)
                                    + " quiet blocks (no gap or repeat expected)");

    const auto latency =
        SignalAnalysis::clickLatency (back, testSignal.clickPositions(), testSignal.clickSpacing, testSignal.clickAmplitude);
    // One click is enough for a figure, even when others are missing and the check below fails, so
    // that the latency breakdown can still be printed with a round trip.
    roundTrip = latency.clicksFound > 0 ? latency.shortestSamples : -1;
    // The bridge's own timing must not wander: every click comes back after the same time, give
    // or take a couple of milliseconds of device scheduling.
    const auto spread = latency.longestSamples - latency.shortestSamples;
    // Three milliseconds are 132.3 samples: a spread of 132 passes, 133 fails.
    const auto latencyOk = latency.found && toMs (spread) <= 3.0;

    if (latency.clicksFound == 0)
        LiveReport::check (false,
                           label + "no click came back within " + juce::String (toMs (testSignal.clickSpacing), 0) + " ms");
    else
        LiveReport::check (latencyOk, label + "round trip " + juce::String (toMs (latency.shortestSamples), 1) + " ms ("
                                          + juce::String (latency.shortestSamples) + " samples at 44.1 kHz), "
                                          + juce::String (latency.clicksFound) + " of " + juce::String (testSignal.clickCount)
                                          + " clicks back, spread " + juce::String (toMs (spread), 1) + " ms");

    return levelOk && cleanOk && latencyOk;
}

// Takes one route from device check to verdict. The order matters: plug-ins are loaded before the
// companion starts, the device listing and the companion's hops are read while everything is still
// open, and the companion is stopped before its notes are read and the plug-ins released. The
// early returns clean up through destructors.
bool runRoute (const Route& route, const Options& options)
{
    LiveReport::heading (route.title.replace ("bmdev loop", companionName (options)));
    // Serves only to run the list command. It is never started, so its destructor finds no child
    // to stop.
    const CompanionLoop devices (options.bmdev);

    if (const auto missing = devices.checkInstalled ({ route.companionFrom, route.companionTo }); missing.isNotEmpty())
    {
        LiveReport::check (false, missing);
        return false;
    }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;

    for (const auto& name : route.plugins)
    {
        auto hosted = LoadedBundle::load (options.vst3Folder, name, route.channels, testSignal.sampleRate, testSignal.blockSize);

        if (hosted.instance == nullptr)
        {
            LiveReport::check (false, hosted.error);
            return false;
        }

        LiveReport::note ("loaded " + name + " (" + options.vst3Folder.getChildFile (name + ".vst3").getFullPathName() + "), "
                          + juce::String (route.channels) + (route.channels == 1 ? " channel" : " channels") + ", 44.1 kHz, 512");
        plugins.push_back (std::move (hosted.instance));
    }

    // Declared after the plug-ins, so an early return destroys it, and thereby ends its processes,
    // before they go.
    const auto companion = makeCompanion (options);

    if (const auto error = companion->start (route.companionFrom, route.companionTo); error.isNotEmpty())
    {
        LiveReport::check (false, error);
        return false;
    }

    LiveReport::note ("companion: " + companion->description());

    std::unique_ptr<Bridge> bridge;
    if (plugins.size() == 1)
        bridge = std::make_unique<TalkbackBridge> (*plugins[0]);
    else
        bridge = std::make_unique<SendReceiveBridge> (*plugins[0], *plugins[1], testSignal.blockSize);

    const auto input = testSignal.render (toneHz);
    juce::AudioBuffer<float> back;
    int lateBlocks = 0;
    {
        // The inner block ends the run before anything else is torn down; output and late count
        // are taken out first because they are needed after it.
        BridgeRun run (*bridge, input, testSignal.blockSize, testSignal.sampleRate);
        showLiveLevels (run);
        back = run.output();
        lateBlocks = run.lateBlocks();
    }

    // The hops as they stand at the end of the run, the companion still running.
    const auto listingWhileOpen = devices.listing();
    // The hops are kept in the order the signal takes them. The last plug-in hop is the ring
    // behind the return device, so it is set aside, the two devices and the companion's hops are
    // put in, and it goes back on the end.
    auto hops = LatencyAnatomy::pluginHops (testSignal.sampleRate, testSignal.blockSize);
    const auto fromDeviceRing = hops.back();
    hops.pop_back();
    hops.push_back (LatencyAnatomy::deviceHop (listingWhileOpen, route.companionFrom, "bmdev"));

    for (const auto& hop : companion->hops())
        hops.push_back (hop);

    hops.push_back (LatencyAnatomy::deviceHop (listingWhileOpen, route.companionTo, "bm_demo"));
    hops.push_back (fromDeviceRing);

    // The hops had to be read before this: JackCompanion::stop() drops its bridge, after which
    // hops() is empty. Its notes, in turn, are complete only once stop() has run.
    const auto loopError = companion->stop();

    for (const auto& note : companion->notes())
        LiveReport::note (note);

    for (auto& plugin : plugins)
        plugin->releaseResources();
    plugins.clear();

    // A companion that did not end cleanly fails the route, but the audio is judged all the same,
    // as the measurements may show why.
    auto passed = loopError.isEmpty();
    if (! passed)
        LiveReport::check (false, loopError);

    auto roundTrip = -1;

    for (int channel = 0; channel < back.getNumChannels(); ++channel)
    {
        auto channelRoundTrip = -1;
        // judgeChannel() stands left of && so that it also runs, and reports, after an earlier
        // failure.
        passed = judgeChannel (back.getReadPointer (channel), channelName (channel, back.getNumChannels()), channelRoundTrip)
                 && passed;
        // The slower channel counts. With 1200 on the left and no click on the right (-1) the
        // result is 1200; only when no channel brought a click back does -1 remain.
        roundTrip = juce::jmax (roundTrip, channelRoundTrip);
    }

    LatencyAnatomy::print (hops, roundTrip < 0 ? -1.0 : toMs (roundTrip));

    if (lateBlocks > 0)
        LiveReport::note (juce::String (lateBlocks) + " blocks started more than a block late (a busy machine; gaps may follow)");

    if (! passed)
        LiveReport::note ("the devices while the bridge ran (bmdev list):\n" + listingWhileOpen.trimEnd());

    LiveReport::note (passed ? "PASS" : "FAIL");
    return passed;
}

// Returns 2 so that main() can pass it on as the exit code for a bad command line; help ignores it
// and exits with 0.
int usage (const juce::String& problem)
{
    std::cerr << "bm_demo: " << problem << "\n"
              << "Usage: bm_demo [--jack | --remote] [--vst3-dir FOLDER] [--bmdev PROGRAM]\n"
                 "  --jack      the companion is bmdev jack in a private JACK server that loops its ports\n"
                 "  --remote    as --jack, but the loop goes through jacktrip to a second JACK server\n"
                 "              (another studio on this machine) that sends back what it receives\n"
                 "  --vst3-dir  where the VST3 bundles are installed (default ~/.vst3)\n"
                 "  --bmdev     the companion tool (default: next to bm_demo, else on the PATH)\n";
    return 2;
}
} // namespace

// Checks what can be checked cheaply first, the arguments, bmdev and the JACK programs, then runs
// the routes one after the other. Exit code 0 means that every route passed, 1 a missing program
// or failed route, 2 a bad argument.
int main (int argc, char* argv[])
{
    Options options;

    for (int index = 1; index < argc; ++index)
    {
        const juce::String argument (argv[index]);

        // An option given last, without its value, fails this test and ends up as an unknown
        // argument.
        if ((argument == "--vst3-dir" || argument == "--bmdev") && index + 1 < argc)
        {
            const auto value = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[++index]));
            (argument == "--vst3-dir" ? options.vst3Folder : options.bmdev) = value;
        }
        else if (argument == "--jack" || argument == "--remote")
        {
            options.companion = argument == "--jack" ? Options::CompanionKind::jack : Options::CompanionKind::remote;
        }
        else if (argument == "--help" || argument == "-h")
        {
            usage ("runs the suite's two bridges in real time and checks what comes back");
            return 0;
        }
        else
        {
            return usage ("unknown argument " + argument);
        }
    }

    if (! options.bmdev.existsAsFile())
    {
        std::cout << "FAIL: bmdev not found "
                  << (options.bmdev == juce::File() ? juce::String ("next to bm_demo nor on the PATH")
                                                    : "at " + options.bmdev.getFullPathName())
                  << " (./scripts/setup.sh builds and installs it)" << std::endl;
        return 1;
    }

    if (options.companion != Options::CompanionKind::loop)
    {
        const auto mode =
            options.companion == Options::CompanionKind::jack ? JackCompanion::Mode::local : JackCompanion::Mode::remote;

        if (const auto missing = JackCompanion::missingPrograms (mode); missing.isNotEmpty())
        {
            std::cout << "FAIL: " << missing << " (./scripts/install-packages.sh installs it)" << std::endl;
            return 1;
        }
    }

    // Has to outlive every plug-in instance; runRoute() has destroyed its own by the time it
    // returns.
    const juce::ScopedJuceInitialiser_GUI framework;
    std::cout << "Brindlemoor demo: the host sends a 1 kHz tone at -12 dBFS, then clicks; the companion ("
              << companionName (options)
              << ") sends back\n"
                 "whatever arrives. Devices: namespace \""
              << juce::SystemStats::getEnvironmentVariable ("BM_VDEV_NAMESPACE", "default")
              << "\"; bundles: " << options.vst3Folder.getFullPathName() << std::endl;

    juce::StringArray results;
    auto allPassed = true;

    for (const auto& route : routes)
    {
        // Run before it is combined with allPassed, so a failed route does not keep the next one
        // from running.
        const auto passed = runRoute (route, options);
        results.add ((passed ? "PASS  " : "FAIL  ") + route.plugins.joinIntoString (" + "));
        allPassed = allPassed && passed;
    }

    std::cout << "\n== Summary\n";
    for (const auto& line : results)
        std::cout << "  " << line << "\n";
    std::cout << (allPassed ? "PASS: audio crossed both bridges and came back\n" : "FAIL: see the reasons above\n") << std::flush;
    return allPassed ? 0 : 1;
}
