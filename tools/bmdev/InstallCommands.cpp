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

        devices.addIfNotAlreadyThere (name);
    }

    return exitSuccess;
}

juce::String describe (const ClientInfo& client)
{
    const auto direction = client.reads && client.writes ? "in+out" : client.reads ? "in" : "out";
    const auto framesToMs = [] (uint32_t frames) { return juce::String (1000.0 * frames / VirtualDeviceFormat::sampleRate, 1); };
    return juce::String (client.processId) + " " + client.processName + " (" + direction + ", " + juce::String (client.bufferSize)
           + " frames" + (client.running ? ")" : ", ended)") + ", late cycles " + juce::String (client.lateCycles) + ", skips "
           + juce::String (client.skips) + ", latest start " + framesToMs (client.worstLateFrames) + " ms";
}
} // namespace

int installCommand (const juce::StringArray& given)
{
    auto arguments = given;
    auto latencyFrames = VirtualDevices::loopbackLatencyFrames();
    juce::StringArray devices;

    if (const auto code = takeLatencyOption (arguments, latencyFrames))
        return code;

    if (! VirtualDeviceFormat::isLatency (latencyFrames))
        return usageError (DeviceMessages::unsupportedLatency (latencyFrames));

    if (const auto code = chooseDevices (arguments, devices))
        return code;

    for (auto& name : devices)
    {
        const auto wasInstalled = VirtualDevices::isInstalled (name);
        const auto result = VirtualDevices::install (name, latencyFrames);

        if (result.failed())
            return failure (result.getErrorMessage());

        const auto installedLatency = VirtualDevices::latencyFramesOf (name);
        std::cout << (wasInstalled ? "Already installed: " : "Installed: ") << name << " (loopback latency " << installedLatency
                  << " frames)" << std::endl;

        if (wasInstalled && installedLatency != latencyFrames)
            std::cout << "    to change its latency: bmdev uninstall \"" << name << "\", then install it again" << std::endl;
    }

    return exitSuccess;
}

int uninstallCommand (const juce::StringArray& arguments)
{
    juce::StringArray devices;

    if (const auto code = chooseDevices (arguments, devices))
        return code;

    // Without names, only what is there is removed.
    if (arguments.isEmpty())
        devices = VirtualDevices::installedNames();

    if (devices.isEmpty())
        std::cout << "No virtual device is installed." << std::endl;

    for (auto& name : devices)
    {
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

        const auto clients = VirtualDevices::clientsOf (name);
        std::cout << name << ": installed, loopback latency " << VirtualDevices::latencyFramesOf (name) << " frames, "
                  << clients.size() << (clients.size() == 1 ? " client" : " clients") << std::endl;

        for (auto& client : clients)
            std::cout << "    " << describe (client) << std::endl;
    }

    return exitSuccess;
}
