/*
 * Turns the command line into a call of one command function and returns its result as the exit
 * status. A single table drives both the help text and the dispatch, so the two cannot list
 * different commands. Signal handling is set up just before the chosen command runs; help and
 * usage errors do without it.
 */
#include "CommandSupport.h"
#include "Commands.h"
#include "StopRequest.h"

#include "DeviceNaming.h"
#include "VirtualDeviceFormat.h"

#include <iostream>

namespace
{
struct Command
{
    const char* name;
    const char* arguments;
    const char* description;
    // Receives the arguments after the command's name and returns the exit status of the process.
    int (*run) (const juce::StringArray&);
};

// An entry here is enough for a command to be both dispatched and described in the help.
const Command commands[] = {
    { "install", "[DEVICE...] [--latency FRAMES] [--clock-ppm PPM]",
      "install the devices (all four when none is named); each reader's loopback latency adapts to the machine, or stays "
      "at FRAMES if given; their clock PPM parts "
      "per million fast (negative: slow) if given",
      installCommand },
    { "uninstall", "[DEVICE...]", "remove the devices; programs that have them open get an error", uninstallCommand },
    { "list", "", "show which devices are installed and which programs have them open", listCommand },
    { "record", "DEVICE FILE.wav [--seconds N]", "record what the device carries into a WAV file, until Ctrl-C or for N seconds",
      recordCommand },
    { "play", "DEVICE FILE.wav", "play a WAV file into the device", playCommand },
    { "loop", "FROM-DEVICE TO-DEVICE", "carry what FROM-DEVICE carries into TO-DEVICE, until Ctrl-C", loopCommand },
    { "meter", "DEVICE", "show the device's peak level per channel, until Ctrl-C", meterCommand },
    { "jack", "[DEVICE...] [--server NAME] [--name CLIENT] [--cushion FRAMES]",
      "the devices (all four when none is named) as ports of a JACK client, until Ctrl-C: \"To\" devices on capture "
      "ports, \"From\" devices on playback ports; each stream keeps the audio the machine needs waiting, or FRAMES",
      jackCommand },
};

// Every device's name in quotes, the last one after "and".
juce::String quotedDeviceNames()
{
    juce::StringArray quoted;

    for (auto& name : DeviceNaming::allNames())
        quoted.add (name.quoted());

    // The last argument is a count, so every name but the last is joined with commas and the last
    // follows "and".
    return quoted.joinIntoString (", ", 0, quoted.size() - 1) + " and " + quoted[quoted.size() - 1];
}

// The words of a text in lines of at most `width` characters, each after the indent.
juce::String wrapped (const juce::String& text, const juce::String& indent, int width)
{
    juce::String result, line;

    // Spaces inside double quotes do not split, so a quoted device name stays whole on one line,
    // together with a comma that follows it.
    for (auto& word : juce::StringArray::fromTokens (text, " ", "\""))
    {
        // The 1 is the space before the word. At width 80 with an indent of 6, a line of 68
        // characters still takes a word of 5 (6 + 68 + 1 + 5 = 80), but a word of 6 starts a new
        // line. An empty line accepts a word of any length, so an overlong word stands alone and
        // is not cut.
        if (line.isNotEmpty() && indent.length() + line.length() + 1 + word.length() > width)
        {
            result << indent << line << "\n";
            line.clear();
        }

        line << (line.isEmpty() ? "" : " ") << word;
    }

    return result + indent + line + "\n";
}

// The stream is a parameter because the same text serves as an answer on standard output and as a
// complaint on standard error.
void printHelp (std::ostream& stream)
{
    constexpr int width = 80;
    const juce::String usageIndent ("  "), descriptionIndent ("      ");

    stream << "Usage: bmdev COMMAND [ARGUMENTS]\n\n"
           << wrapped ("The companion's virtual audio devices " + quotedDeviceNames()
                           + ": what a program writes to a device, every program can read from it; "
                           + juce::String (VirtualDeviceFormat::sampleRate) + " Hz, "
                           + juce::String (VirtualDeviceFormat::numChannels) + " channels.",
                       {}, width)
           << "\nCommands:\n";

    // Each command's form on a line of its own, its description below it: no form runs into
    // its description however long it grows.
    for (auto& command : commands)
        stream << usageIndent << (juce::String (command.name) + " " + command.arguments).trimEnd() << "\n"
               << wrapped (command.description, descriptionIndent, width);

    stream << usageIndent << "--help\n"
           << wrapped ("show this text", descriptionIndent, width) << "\n"
           << wrapped ("Device names may be written in any case. BM_VDEV_NAMESPACE selects a separate set of devices "
                       "(the namespace \"default\" when it is not set).",
                       {}, width)
           << wrapped ("Exit status: 0 success, 1 failure (device not installed or removed, file unreadable), 2 wrong "
                       "arguments.",
                       {}, width);
}

bool asksForHelp (const juce::String& argument)
{
    return argument == "--help" || argument == "-h" || argument == "help";
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (int index = 1; index < argc; ++index)
        arguments.add (juce::String::fromUTF8 (argv[index]));

    // A call without a command is a usage mistake, hence the error stream and the usage status;
    // help that was asked for counts as success.
    if (arguments.isEmpty())
    {
        printHelp (std::cerr);
        return exitUsage;
    }

    const auto name = arguments[0];
    arguments.remove (0);

    // "--help" is honoured anywhere on the line, but "-h" and "help" only in place of the command;
    // after a command they reach it as ordinary arguments.
    if (asksForHelp (name) || arguments.contains ("--help"))
    {
        printHelp (std::cout);
        return exitSuccess;
    }

    for (auto& command : commands)
    {
        if (name == command.name)
        {
            // Done before the command starts, so that a Ctrl-C during its setup also just sets the
            // flag, and the command can wind down by itself.
            StopRequest::catchSignals();
            return command.run (arguments);
        }
    }

    return usageError ("unknown command \"" + name + "\".");
}
