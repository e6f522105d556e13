/*
 * Parses the arguments of bmdev's commands and reports what is wrong with them. The option readers
 * find an option, check its value and remove both; an absent option leaves the output as it was,
 * so callers preset their defaults. Options have to be taken out first, because expectArguments
 * treats what remains as positional and refuses a leftover "--". Success is 0, so a caller can
 * pass on any other code with a single if.
 */
#include "CommandSupport.h"

#include "VirtualDevices.h"

#include <iostream>

int usageError (const juce::String& message)
{
    std::cerr << "bmdev: " << message << "\nRun 'bmdev --help' for the commands." << std::endl;
    return exitUsage;
}

int failure (const juce::String& message)
{
    std::cerr << "bmdev: " << message << std::endl;
    return exitFailure;
}

// deviceName is overwritten even on failure, when it ends up empty.
int findDevice (const juce::String& asked, juce::String& deviceName)
{
    deviceName = VirtualDevices::canonicalName (asked);

    if (deviceName.isEmpty())
        return usageError ("there is no virtual device \"" + asked + "\"; the devices are \""
                           + VirtualDevices::allNames().joinIntoString ("\", \"") + "\".");

    return exitSuccess;
}

int findInstalledDevice (const juce::String& asked, juce::String& deviceName)
{
    if (const auto code = findDevice (asked, deviceName))
        return code;

    if (! VirtualDevices::isInstalled (deviceName))
        return failure ("the virtual device \"" + deviceName + "\" is not installed; run 'bmdev install' first.");

    return exitSuccess;
}

int takeSecondsOption (juce::StringArray& arguments, double& seconds)
{
    const auto index = arguments.indexOf ("--seconds");

    if (index < 0)
        return exitSuccess;

    // Past the end, StringArray gives an empty string, so "--seconds" as the last argument is
    // refused below like any other bad value.
    const auto value = arguments[index + 1];
    const auto isNumber = value.isNotEmpty() && value.containsOnly ("0123456789.") && value.getDoubleValue() > 0.0;

    if (! isNumber)
        return usageError ("--seconds needs a positive number of seconds, not \"" + value + "\".");

    seconds = value.getDoubleValue();
    // Option and value go together, so the positional arguments close up. Only the first
    // occurrence is taken; a repeated one stays behind for the unknown-option check.
    arguments.removeRange (index, 2);
    return exitSuccess;
}

int takeFramesOption (juce::StringArray& arguments, const juce::String& option, int& frames)
{
    const auto index = arguments.indexOf (option);

    if (index < 0)
        return exitSuccess;

    const auto value = arguments[index + 1];

    // Nine digits at most, since 999999999 still fits an int and ten digits may not. Zero is
    // accepted here, unlike in takeSecondsOption.
    if (value.isEmpty() || ! value.containsOnly ("0123456789") || value.length() > 9)
        return usageError (option + " needs a whole number of frames, not \"" + value + "\".");

    frames = value.getIntValue();
    arguments.removeRange (index, 2);
    return exitSuccess;
}

int takeLatencyOption (juce::StringArray& arguments, int& latencyFrames)
{
    return takeFramesOption (arguments, "--latency", latencyFrames);
}

int takeClockOption (juce::StringArray& arguments, int& clockPpm)
{
    const auto index = arguments.indexOf ("--clock-ppm");

    if (index < 0)
        return exitSuccess;

    const auto value = arguments[index + 1];
    const auto digits = value.trimCharactersAtStart ("+-");

    // The length test allows one sign at most: "-50" has 3 characters against 2 digits and passes,
    // "+-5" has 3 against 1 and is refused.
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 9 || value.length() > digits.length() + 1)
        return usageError ("--clock-ppm needs a whole number of parts per million, not \"" + value + "\".");

    clockPpm = value.getIntValue();
    arguments.removeRange (index, 2);
    return exitSuccess;
}

int expectArguments (const juce::StringArray& arguments, int count, const juce::String& usage)
{
    // Checked before the count, so a mistyped option is named instead of being reported as a wrong
    // number of arguments.
    for (auto& argument : arguments)
        if (argument.startsWith ("--"))
            return usageError ("unknown option " + argument + ". Usage: " + usage);

    if (arguments.size() != count)
        return usageError ("wrong arguments. Usage: " + usage);

    return exitSuccess;
}

int takeNameOption (juce::StringArray& arguments, const juce::String& option, juce::String& name)
{
    const auto index = arguments.indexOf (option);

    if (index < 0)
        return exitSuccess;

    // Refusing a leading "-" catches a forgotten name: in "OPTION --seconds 5" the next option is
    // not swallowed as the value.
    const auto value = arguments[index + 1];

    // JACK's names: printable, short, and never another option.
    const auto printable = value.isNotEmpty() && ! value.startsWith ("-") && value.length() <= 63
                           && ! value.containsAnyOf (":\n\r\t") && value.toStdString().find ('\0') == std::string::npos;

    if (! printable)
        return usageError (option + " needs a name (up to 63 characters, no colon), not \"" + value + "\".");

    name = value;
    arguments.removeRange (index, 2);
    return exitSuccess;
}
