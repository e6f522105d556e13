/*
 * Runs a timed audio soak: the constructor loads the route's plug-ins, launches the companion
 * processes and starts a host thread that drives the plug-ins. run() then polls about every 20 ms,
 * moving the host's audio, events and round trips and the watcher's lines into one findings
 * object. When time is up, finish() joins the host, takes the companions' last lines and drops the
 * plug-ins. With no plug-ins the host is built but not started, and the watcher listens for the
 * player's tone instead of the host's.
 */
#include "SoakSession.h"

#include "LoadedBundle.h"
#include "MonotonicClock.h"

#include <iostream>

namespace
{
// Tones of whole periods in 10 ms windows at 44.1 and 48 kHz alike.
constexpr double toDeviceHz = 1000.0;
constexpr double fromDeviceHz = 500.0;

// A round trip timed this often shows each cushion's growth and shrinking over an hour.
constexpr double secondsBetweenClicks = 10.0;

// Names this watch in its glitches and keys its armed time, so both carry the same string.
const juce::String hostWatch ("host output");

juce::String hostEventText (const SoakHost::Event& event)
{
    switch (event.type)
    {
        case SoakHost::Event::Type::lateBlock:
            return "a host block started " + millisecondsText (event.value) + " late";
        case SoakHost::Event::Type::longGap:
            return "the host called no block for " + millisecondsText (event.value) + " (the receive side starts over)";
        case SoakHost::Event::Type::slowBlock:
            return "one host block took " + millisecondsText (event.value);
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

// Options and route are held by reference: the caller's options must outlive the session, and
// their route must not be null.
SoakSession::SoakSession (const SoakOptions& soakOptions) : options (soakOptions), route (*soakOptions.route)
{
    start();
}

// The host was handed raw plug-in pointers, so its thread is joined before the members go. After a
// full run this is a second join.
SoakSession::~SoakSession()
{
    if (host != nullptr)
        host->join();
}

void SoakSession::start()
{
    std::vector<SoakHost::Track> tracks;

    for (auto& [bundle, track] : route.plugins)
    {
        auto hosted = LoadedBundle::load (options.vst3Folder, bundle, route.channels, options.rate, options.block);

        // A failed bundle leaves host null, and run() dereferences it, so run() may only follow an
        // empty failure().
        if (hosted.instance == nullptr)
        {
            failureText = hosted.error;
            return;
        }

        // The raw pointer is read before the move empties hosted.instance; the plug-in itself
        // keeps its address.
        tracks.push_back ({ hosted.instance.get(), track.getsTone, track.watched });
        plugins.push_back (std::move (hosted.instance));
    }

    // JUCE's VST3 host made and dropped an instance of each to read its description; the
    // flusher that instance started writes its half second now, before the soak counts.
    juce::Thread::sleep (plugins.empty() ? 0 : 1500);

    const auto companion =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("bm_soak_companion");
    const auto seconds = options.seconds;

    for (auto* device : { route.toDevice, route.fromDevice })
        if (*device != 0)
            devices.addIfNotAlreadyThere (device);

    // Run times are staggered: for a 60 s soak the watcher gets 60 s, the player 65 s and the
    // monitor 66 s.
    auto monitorArguments = juce::StringArray { "monitor", juce::String (seconds + 6.0, 3) };
    monitorArguments.addArray (devices);
    monitor = std::make_unique<CompanionProcess> (companion, monitorArguments);

    if (*route.fromDevice != 0 && ! route.roundTrip)
        player = std::make_unique<CompanionProcess> (
            companion,
            juce::StringArray { "play", route.fromDevice, juce::String (fromDeviceHz), juce::String (seconds + 5.0, 3) });

    // The watcher stops before the host does: a device whose writer stopped is silent.
    if (*route.toDevice != 0 && ! route.roundTrip)
        watcher = std::make_unique<CompanionProcess> (
            companion, juce::StringArray { "watch", route.toDevice, juce::String (plugins.empty() ? fromDeviceHz : toDeviceHz),
                                           juce::String (seconds, 3) });

    startNs = monotonicNs() + 200'000'000;
    // With plug-ins, the extra 2 s match the block count given to the host: 60 s at 48000 Hz in
    // blocks of 480 makes 62 * 48000 / 480 = 6200 blocks.
    endNs = startNs + (int64_t) ((seconds + (plugins.empty() ? 0.5 : 2.0)) * 1.0e9);
    deviceWatch = "recording of " + juce::String (route.toDevice).quoted();

    host = std::make_unique<SoakHost> (tracks, route.channels, options.rate, options.block, toDeviceHz,
                                       route.roundTrip ? secondsBetweenClicks : 0.0);
    // On a round trip the host hears its own tone come back; otherwise it hears the player's.
    const auto heardHz = route.roundTrip ? toDeviceHz : fromDeviceHz;
    hostToneWatch = std::make_unique<ToneWatch> (heardHz, options.rate, [this] (const ToneWatch::Glitch& glitch) {
        found.glitches.push_back ({ glitch.startNs, hostWatch, glitch.kind == ToneWatch::Kind::hole ? "hole" : "jump",
                                    glitch.durationMs, glitch.phaseShiftDeg });
    });

    if (! plugins.empty())
        host->start (startNs, (int64_t) ((seconds + 2.0) * options.rate / options.block));
}

void SoakSession::run()
{
    auto nextProgress = startNs + 60'000'000'000;

    // A host that runs behind keeps the loop going past endNs until its last block is done.
    while (monotonicNs() < endNs || (! plugins.empty() && ! host->finished()))
    {
        juce::Thread::sleep (20);
        drainHost();

        if (watcher != nullptr)
            found.gather (watcher->takeLines(), deviceWatch, devices);

        if (hostToneWatch->isArmed())
            found.armedNs[hostWatch] = hostToneWatch->armedAtNs();

        if (monotonicNs() > nextProgress)
        {
            nextProgress += 60'000'000'000;
            std::cout << "  " << juce::String ((monotonicNs() - startNs) / 1.0e9, 0) << " s: " << found.glitches.size()
                      << " glitches so far; load average " << loadAverage() << std::endl;
        }
    }

    finish();
}

void SoakSession::drainRoundTrips()
{
    // Samples become milliseconds at the host's rate: 480 samples at 48000 Hz are 10 ms.
    host->roundTrips().drain ([&] (const SoakHost::RoundTrip& trip) {
        found.roundTrips.push_back ({ trip.sentNs, 1000.0 * (double) trip.samples / options.rate });
    });
    found.clicksMissed = host->clicksMissed();
}

void SoakSession::drainHost()
{
    drainRoundTrips();

    host->watchedOutput().drain (
        [&] (const AudioBlock& block) { hostToneWatch->add (block.samples, block.count, block.firstSampleNs); });
    host->events().drain ([&] (const SoakHost::Event& event) {
        // The 100 ms window slides with each late block: blocks late at 0, 60 and 120 ms make one
        // event counting three.
        if (event.type == SoakHost::Event::Type::lateBlock && lateRun.count > 0 && event.ns - lateRun.lastNs < 100'000'000)
        {
            lateRun.lastNs = event.ns;
            found.events[lateRun.index].text =
                juce::String (++lateRun.count) + " host blocks late, the first by " + millisecondsText (lateRun.firstLateness);
            return;
        }

        // The index is read before the push below, so it is the slot this event is about to take.
        if (event.type == SoakHost::Event::Type::lateBlock)
            lateRun = { found.events.size(), 1, event.ns, event.value };

        const auto stallMs = event.type == SoakHost::Event::Type::lateBlock ? (double) event.value / 1.0e6 : 0.0;
        found.events.push_back ({ event.ns, stageOf (event.type), hostEventText (event), stallMs });
    });
}

void SoakSession::finish()
{
    host->join();
    hostToneWatch->finish();

    // Null entries are companions this route did not need.
    for (auto* process : { watcher.get(), player.get(), monitor.get() })
    {
        if (process == nullptr)
            continue;

        process->waitForEnd (15000);
        found.gather (process->takeLines(),
                      process == watcher.get()  ? deviceWatch
                      : process == player.get() ? "player"
                                                : "monitor",
                      devices);
    }

    // With the host joined, this collects the last trips and the final count of missed clicks.
    drainRoundTrips();

    if (! route.plugins.empty())
        found.host = SoakFindings::Host { host->gotRealTimePriority(), host->blocksRun(),   host->lateBlocks(), host->longGaps(),
                                          host->worstLatenessNs(),     host->worstBlockNs() };

    plugins.clear();
}
