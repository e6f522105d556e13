/*
 * Turns the command line into SoakOptions, with the route chosen by name from a fixed table.
 * Parsing stops at the first argument it cannot use and leaves the reason in problem, which the
 * caller passes to soakUsage for the exit status. Options read before that point stay changed, so
 * they are fit for use only when parsing returns true.
 */
#include "SoakOptions.h"

#include <iostream>

namespace
{
// Each track's flags are getsTone, then watched: a sending plug-in is { nullptr, true, false }, a
// receiving one { nullptr, false, true }. The chosen route is kept as a pointer into this table,
// which lives as long as the program.
const SoakRoute routes[] {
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
    // The whole way there and back, the companion's loop started beside the soak.
    { "send-receive-round-trip",
      { { "Brindlemoor Send", { nullptr, true, false } }, { "Brindlemoor Receive", { nullptr, false, true } } },
      2,
      "To BM",
      "From BM",
      true },
    // The baseline: the companion alone, a player into one device and a recorder of it.
    { "device-loop", {}, 2, "To BM Talkback", "To BM Talkback" },
};
} // namespace

// Returns 2, which keeps a wrong call apart from the 1 of a failed soak.
int soakUsage (const juce::String& problem)
{
    std::cerr << "bm_soak: " << problem
              << "\nUsage: bm_soak ROUTE [--seconds N] [--rate HZ] [--block FRAMES] [--vst3-dir FOLDER]\n"
              << "  ROUTE: talkback, send-receive, talkback-send, talkback-receive, send, receive,\n"
                 "         send-receive-round-trip (with the companion's loop started beside it: bmdev loop\n"
                 "         \"To BM\" \"From BM\", or bmdev jack with its ports linked), or device-loop\n"
                 "         (the baseline: the companion's player and recorder on one device, no host)\n"
                 "  defaults: 600 seconds, 44100 Hz, blocks of 256, bundles from ~/.vst3\n";
    return 2;
}

bool parseSoakOptions (int argc, char* argv[], SoakOptions& options, juce::String& problem)
{
    for (int index = 1; index < argc; ++index)
    {
        const juce::String argument (argv[index]);
        // An option at the very end gets an empty value, which reads as 0 and fails its range
        // test, so it ends as a wrong argument just as "--block 0" does.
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

            // The comma expression sets problem first, then returns false.
            if (options.route == nullptr)
                return (problem = "unknown route " + argument), false;

            // A route has no value after it, so this skips the extra step below. In "talkback
            // --block 128" the route moves on by one and --block by two, past its 128.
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
