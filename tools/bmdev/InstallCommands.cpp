#include "CommandSupport.h"
#include "Commands.h"

#include "VirtualDevices.h"

#include <iostream>

namespace
{
// The named devices, or all four when none is named.
int chooseDevices (const juce::StringArray& arguments, juce::StringArray& devices)
{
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
    return juce::String (client.processId) + " " + client.processName + " (" + direction + ", " + juce::String (client.bufferSize)
           + " frames" + (client.running ? ")" : ", ended)");
}
} // namespace

int installCommand (const juce::StringArray& arguments)
{
    juce::StringArray devices;

    if (const auto code = chooseDevices (arguments, devices))
        return code;

    for (auto& name : devices)
    {
        const auto wasInstalled = VirtualDevices::isInstalled (name);
        const auto result = VirtualDevices::install (name);

        if (result.failed())
            return failure (result.getErrorMessage());

        std::cout << (wasInstalled ? "Already installed: " : "Installed: ") << name << std::endl;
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
        std::cout << name << ": installed, " << clients.size() << (clients.size() == 1 ? " client" : " clients") << std::endl;

        for (auto& client : clients)
            std::cout << "    " << describe (client) << std::endl;
    }

    return exitSuccess;
}
