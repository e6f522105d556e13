/*
 * Carries virtual devices over a JACK client until a stop is requested, outlasting the server if
 * it goes away. The command parses its options, connects and activates a bridge, then alternates
 * between a polling loop that tends the bridge and a retry loop that waits for the server. The
 * options are kept for the whole run, so each new bridge is built from the same names and cushion.
 * One PortLinks object spans all the bridges: it is handed the current one on every tick and told
 * when that one has been replaced.
 */
#include "CommandSupport.h"
#include "Commands.h"
#include "JackBridge.h"
#include "PortLinks.h"
#include "StatusLine.h"
#include "StopRequest.h"

#include "VirtualDevices.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace
{
constexpr const char* usage = "bmdev jack [DEVICE...] [--server NAME] [--name CLIENT] [--cushion FRAMES]";

// The two silent states return early, so the cushion and correction are read for a running link
// alone. The plus sign is added by hand because juce::String writes only a minus: 12.5 gives
// "+12.5 ppm", -3 gives "-3.0 ppm".
juce::String linkText (const JackDeviceLink& link)
{
    switch (link.state())
    {
        case JackDeviceLink::State::notInstalled:
            return link.deviceName() + ": not installed";
        case JackDeviceLink::State::removed:
            return link.deviceName() + ": removed, silent";
        case JackDeviceLink::State::running:
            break;
    }

    const auto ppm = link.correctionPpm();
    return link.deviceName() + ": " + juce::String (link.cushionMs(), 1) + " ms, " + (ppm >= 0.0 ? "+" : "")
           + juce::String (ppm, 1) + " ppm";
}

// "48000 Hz, 256 frames, 0 xruns, 1 stall (0.052 s) | To BM Talkback: 10.8 ms, +12.5 ppm | From BM: removed, silent"
juce::String statusText (const JackBridge& bridge)
{
    juce::StringArray parts;
    // Read once, so that the number, its plural and the choice to show seconds agree even if the
    // count rises meanwhile. The seconds are the frames passed over divided by the rate: 2496
    // frames at 48000 Hz print as 0.052 s.
    const auto stalls = bridge.stalls();
    parts.add (juce::String (juce::roundToInt (bridge.sampleRate())) + " Hz, " + juce::String (bridge.period()) + " frames, "
               + juce::String (bridge.xruns()) + (bridge.xruns() == 1 ? " xrun, " : " xruns, ") + juce::String (stalls)
               + (stalls == 1 ? " stall" : " stalls")
               + (stalls > 0 ? " (" + juce::String ((double) bridge.framesPassedOver() / bridge.sampleRate(), 3) + " s)" : ""));

    for (auto& link : bridge.links())
        parts.add (linkText (*link));

    return parts.joinIntoString (" | ");
}

void describePorts (const JackBridge& bridge)
{
    std::cout << "JACK server \"" << bridge.serverName() << "\", client \"" << bridge.clientName() << "\", "
              << juce::roundToInt (bridge.sampleRate()) << " Hz. Ports:" << std::endl;

    for (auto& link : bridge.links())
    {
        std::cout << "  " << (link->carriesToJack() ? "capture  " : "playback ");

        for (int channel = 0; channel < VirtualDeviceFormat::numChannels; ++channel)
            std::cout << (channel > 0 ? ", " : "") << bridge.portName (*link, channel).quoted();

        std::cout << (link->carriesToJack() ? "  (what the host sends)" : "  (into the host)") << std::endl;

        if (link->state() != JackDeviceLink::State::running)
            std::cout << "    \"" << link->deviceName() << "\" is not installed: its ports stay silent until it is"
                      << " ('bmdev install')." << std::endl;
    }

    std::cout << "Ctrl-C stops." << std::endl;
}

// Ends either on a stop request or on the loss of the server; the caller tells the two apart with
// serverGone(). The status line lives only inside this function, so its line is ended before the
// caller prints anything.
void runUntilStoppedOrGone (JackBridge& bridge, PortLinks& links)
{
    StatusLine status;
    StopRequest::runUntilStopped ([&] {
        if (bridge.serverGone())
            return false;

        bridge.keepDevicesOpen();
        links.follow (bridge);
        status.show (statusText (bridge));
        return true;
    });
}

void dropJackMessage (const char*) {}

void printJackMessage (const char* message)
{
    std::cerr << message << std::endl;
}

// Tries the server again after longer and longer pauses, up to a few seconds, until it takes the
// client; nothing once a stop is asked for. libjack's complaints about each try are left out.
std::unique_ptr<JackBridge> reconnect (const JackBridge::Options& options)
{
    // The pauses run 250, 500, 1000, 2000 and 4000 ms, then stay at 4000.
    constexpr int firstPauseMs = 250, longestPauseMs = 4000, stepMs = 50;
    jack_set_error_function (dropJackMessage);
    // Restores the printing handler on both ways out, the stop and the success.
    const juce::ScopeGuard speakAgain { [] { jack_set_error_function (printJackMessage); } };

    for (auto pauseMs = firstPauseMs;; pauseMs = std::min (2 * pauseMs, longestPauseMs))
    {
        // The pause is slept in slices of 50 ms, so a stop request is noticed after about one
        // slice and not after up to four seconds.
        for (auto waitedMs = 0; waitedMs < pauseMs; waitedMs += stepMs)
        {
            if (StopRequest::requested())
                return nullptr;

            std::this_thread::sleep_for (std::chrono::milliseconds (stepMs));
        }

        juce::String error;
        // A bridge that connects but does not activate is destroyed with this statement, which
        // closes its client before the next try.
        if (auto bridge = JackBridge::connect (options, error); bridge != nullptr && bridge->activate (error))
            return bridge;
    }
}
} // namespace

int jackCommand (const juce::StringArray& commandArguments)
{
    // The options are taken out of this copy, so that only device names should remain; the
    // untouched original still shows below whether --cushion was given.
    auto arguments = commandArguments;
    JackBridge::Options options;

    if (const auto code = takeNameOption (arguments, "--server", options.serverName))
        return code;

    if (const auto code = takeNameOption (arguments, "--name", options.clientName))
        return code;

    if (const auto code = takeFramesOption (arguments, "--cushion", options.fixedCushion))
        return code;

    // Checked only when the option was given, so that the default is not held to this range.
    if (commandArguments.contains ("--cushion")
        && (options.fixedCushion < 1 || options.fixedCushion > StreamCushion::largestCushion))
        return usageError ("--cushion takes 1 to " + juce::String (StreamCushion::largestCushion) + " frames.");

    for (auto& argument : arguments)
    {
        if (argument.startsWith ("--"))
            return usageError ("unknown option " + argument + ". Usage: " + juce::String (usage));

        juce::String device;
        if (const auto code = findDevice (argument, device))
            return code;

        // A device named twice gets a single link.
        options.deviceNames.addIfNotAlreadyThere (device);
    }

    if (options.deviceNames.isEmpty())
        options.deviceNames = VirtualDevices::allNames();

    juce::String error;
    auto bridge = JackBridge::connect (options, error);

    if (bridge == nullptr || ! bridge->activate (error))
        return failure (error);

    describePorts (*bridge);
    PortLinks links;

    for (;;)
    {
        runUntilStoppedOrGone (*bridge, links);

        // With the server still there, only a stop request can have ended the loop. If both
        // happened together, reconnect sees the request before its first pause and returns null.
        if (! bridge->serverGone())
            return exitSuccess;

        // Taken before the reset below, because the bridge holds the text.
        const auto reason = bridge->goneReason();
        std::cerr << "bmdev: the JACK server \"" << bridge->serverName() << "\" went away"
                  << (reason.isNotEmpty() ? ": " + reason : juce::String()) << ". Waiting for it to come back (Ctrl-C stops)."
                  << std::endl;

        bridge.reset(); // silence in the devices meanwhile
        bridge = reconnect (options);

        // Null comes only from a stop request, so this is a normal end.
        if (bridge == nullptr)
            return exitSuccess;

        std::cout << "JACK server \"" << bridge->serverName() << "\" is back: the ports and their links are restored."
                  << std::endl;
        links.bridgeReplaced();
    }
}
