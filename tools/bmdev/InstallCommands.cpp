/*
 * Installs, removes and lists the virtual devices. Install and uninstall resolve all the given
 * names before they touch a device, so a misspelt one changes nothing. They then go device by
 * device and stop at the first failure, which leaves the earlier devices done. The text helpers
 * are shared, so install and list describe latency and clock in the same words.
 */
#include "CommandSupport.h"
#include "Commands.h"

#include "DeviceMessages.h"
#include "VirtualDevices.h"

#include <iostream>

namespace
{
// The named devices, or all four when none is named.
int chooseDevices (const juce::StringArray& arguments, juce::StringArray& devices)
{
    // installCommand has taken its own options out by now, so whatever still starts with "--" is
    // unknown.
    for (auto& argument : arguments)
        if (argument.startsWith ("--"))
            return usageError ("unknown option " + argument + ".");

    if (arguments.isEmpty())
    {
        devices = VirtualDevices::allNames();
        return exitSuccess;
    }

    for (auto& asked : arguments)
    {
        juce::String name;

        if (const auto code = findDevice (asked, name))
            return code;

        // Compared by the resolved name, so two spellings of one device count once.
        devices.addIfNotAlreadyThere (name);
    }

    return exitSuccess;
}

// Nothing for a device on the system's clock.
juce::String clockText (int clockPpm)
{
    // A negative number brings its own sign, so only the plus is added: 50 gives ", clock +50 ppm"
    // and -50 gives ", clock -50 ppm".
    return clockPpm == 0 ? juce::String()
                         : ", clock " + juce::String (clockPpm > 0 ? "+" : "") + juce::String (clockPpm) + " ppm";
}

juce::String latencyText (int latencySetting)
{
    return latencySetting == VirtualDeviceFormat::adaptiveLatency
               ? juce::String ("adaptive loopback latency")
               : "loopback latency " + juce::String (latencySetting) + " frames";
}

juce::String framesToMs (uint32_t frames)
{
    // 1000.0 makes the sum floating point, so short times keep their fraction; at 48000 Hz, 480
    // frames read "10.0 ms".
    return juce::String (1000.0 * frames / VirtualDeviceFormat::sampleRate, 1) + " ms";
}

// A reader's latency as it stands, how often it grew and the largest it reached.
juce::String readerLatencyText (const ClientInfo& client)
{
    // With nothing to report, the client's line goes straight on to its late cycles.
    if (client.latencyFrames == 0)
        return {};

    return ", latency " + framesToMs (uint32_t (client.latencyFrames)) + " (" + juce::String (client.latencyFrames)
           + " frames), grew " + juce::String (client.latencyGrowths) + (client.latencyGrowths == 1 ? " time" : " times")
           + ", largest " + framesToMs (uint32_t (client.largestLatencyFrames));
}

juce::String describe (const ClientInfo& client)
{
    const auto direction = client.reads && client.writes ? "in+out" : client.reads ? "in" : "out";
    // The bracket closes after the state, as in "(in, 512 frames)" for a running client and "(in,
    // 512 frames, ended)" for one that is gone.
    return juce::String (client.processId) + " " + client.processName + " (" + direction + ", " + juce::String (client.bufferSize)
           + " frames" + (client.running ? ")" : ", ended)") + readerLatencyText (client) + ", late cycles "
           + juce::String (client.lateCycles) + ", skips " + juce::String (client.skips) + ", latest start "
           + framesToMs (client.worstLateFrames);
}
} // namespace

int installCommand (const juce::StringArray& given)
{
    // A copy, because the option readers remove what they take; `given` keeps the full command
    // line for the check below.
    auto arguments = given;
    auto latencyFrames = VirtualDeviceFormat::adaptiveLatency;
    auto clockPpm = 0;
    juce::StringArray devices;

    if (const auto code = takeLatencyOption (arguments, latencyFrames))
        return code;

    // Asked of `given`, since the option has already left `arguments`. It tells a typed latency,
    // which must pass isLatency, from the adaptive default, which is not checked.
    const auto fixedLatencyAsked = given.contains ("--latency");

    if (const auto code = takeClockOption (arguments, clockPpm))
        return code;

    if (fixedLatencyAsked && ! VirtualDeviceFormat::isLatency (latencyFrames))
        return usageError (DeviceMessages::unsupportedLatency (latencyFrames));

    // Checked without such a flag, so the default of 0 has to count as a valid offset or a plain
    // install would fail.
    if (! VirtualDeviceFormat::isClockOffset (clockPpm))
        return usageError (DeviceMessages::unsupportedClockOffset (clockPpm));

    if (const auto code = chooseDevices (arguments, devices))
        return code;

    for (auto& name : devices)
    {
        // Has to be asked before the install, which changes the answer.
        const auto wasInstalled = VirtualDevices::isInstalled (name);
        const auto result = VirtualDevices::install (name, latencyFrames, clockPpm);

        if (result.failed())
            return failure (result.getErrorMessage());

        // Read back instead of repeating the request, because a device that was already there can
        // have other settings.
        const auto installedLatency = VirtualDevices::latencyFramesOf (name);
        const auto installedClock = VirtualDevices::clockPpmOf (name);

        // Installed by another version of the devices, or written over: no program can open it.
        if (installedLatency < 0)
            return failure ("\"" + name
                            + "\" is installed but not usable (another version's devices, or damaged); run bmdev "
                              "uninstall \""
                            + name + "\", then install it again.");

        std::cout << (wasInstalled ? "Already installed: " : "Installed: ") << name << " (" << latencyText (installedLatency)
                  << clockText (installedClock) << ")" << std::endl;

        // For example, a device installed with a fixed latency and then named in a plain install,
        // which asks for the adaptive one. This is only a hint: the command still succeeds.
        if (wasInstalled && (installedLatency != latencyFrames || installedClock != clockPpm))
            std::cout << "    to change its latency or clock: bmdev uninstall \"" << name << "\", then install it again"
                      << std::endl;
    }

    return exitSuccess;
}

int uninstallCommand (const juce::StringArray& arguments)
{
    juce::StringArray devices;

    // Also refuses unknown options. The full list it gives when no name is typed is replaced just
    // below.
    if (const auto code = chooseDevices (arguments, devices))
        return code;

    // Without names, only what is there is removed.
    if (arguments.isEmpty())
        devices = VirtualDevices::installedNames();

    // Reached only without names, as a named device leaves at least one entry. The loop then does
    // nothing and the command succeeds.
    if (devices.isEmpty())
        std::cout << "No virtual device is installed." << std::endl;

    for (auto& name : devices)
    {
        // A device named on the command line gets here without a check that it is installed; the
        // result decides.
        const auto result = VirtualDevices::uninstall (name);

        if (result.failed())
            return failure (result.getErrorMessage());

        std::cout << "Removed: " << name << std::endl;
    }

    return exitSuccess;
}

int listCommand (const juce::StringArray& arguments)
{
    if (const auto code = expectArguments (arguments, 0, "bmdev list"))
        return code;

    std::cout << "Namespace: " << VirtualDevices::namespaceName() << std::endl;

    for (auto& name : VirtualDevices::allNames())
    {
        if (! VirtualDevices::isInstalled (name))
        {
            std::cout << name << ": not installed" << std::endl;
            continue;
        }

        // Fetched once, so the count in the heading and the lines below it agree even if a client
        // comes or goes meanwhile.
        const auto clients = VirtualDevices::clientsOf (name);
        std::cout << name << ": installed, " << latencyText (VirtualDevices::latencyFramesOf (name))
                  << clockText (VirtualDevices::clockPpmOf (name)) << ", " << clients.size()
                  << (clients.size() == 1 ? " client" : " clients") << std::endl;

        for (auto& client : clients)
            std::cout << "    " << describe (client) << std::endl;
    }

    return exitSuccess;
}
