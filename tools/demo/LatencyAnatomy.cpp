/*
 * Turns a bridge's run into a list of hops, each a name, a time in milliseconds and a note on how
 * the time came about. The plug-in hops are computed from sizes and rates, the device hop is
 * parsed from a printed listing, and a companion's hop is parsed from its status text. A negative
 * time stands for unknown throughout: the parsers return -1, msText shows it as "?", and print
 * leaves it out of the sum. The functions share no state, so the caller gathers the hops and hands
 * them to print in the order it wants them shown.
 */
#include "LatencyAnatomy.h"

#include "LiveReport.h"
#include "StreamRules.h"

namespace LatencyAnatomy
{
namespace
{
constexpr double deviceRate = 48000.0;

// About what waits in a primed ring: its capacity less the free slots it primes at.
constexpr int primedSamples = StreamRules::ringCapacity - (int) StreamRules::primingFreeSlots;

// For example, 256 frames at 48000 give 1000 * 256 / 48000 = 5.3 ms.
double toMs (double samples, double rate)
{
    return 1000.0 * samples / rate;
}

juce::String msText (double ms)
{
    return ms < 0.0 ? juce::String ("?") : juce::String (ms, 1) + " ms";
}

// "123 frames)" out of "... (in, 512 frames), latency 5.3 ms (256 frames), grew 0 times, largest 5.3 ms, ..."
int framesAfter (const juce::String& line, const juce::String& marker)
{
    // getIntValue stops at the first character that is no digit, so "512 frames), ..." reads as
    // 512. Without the marker the text is empty and the result is 0, which deviceHop relies on
    // when it adds two alternatives.
    return line.fromFirstOccurrenceOf (marker, false, false).getIntValue();
}
} // namespace

std::vector<Hop> pluginHops (double hostRate, int hostBlock)
{
    const auto rate = juce::String (hostRate / 1000.0, 1) + " kHz";
    // The ring to the device is timed at the host's rate and the ring from it at the device's, so
    // the same number of samples gives two different times unless the host runs at 48 kHz too. Two
    // host blocks of 512 at 44100 come to 23.2 ms.
    return {
        { "host blocks", toMs (2.0 * hostBlock, hostRate),
          "one block in, one out, of " + juce::String (hostBlock) + " at " + rate },
        { "plug-in ring to the device", toMs (primedSamples, hostRate),
          juce::String (primedSamples) + " samples at " + rate + " (primed level)" },
        { "plug-in ring from the device", toMs (primedSamples, deviceRate),
          juce::String (primedSamples) + " samples at 48 kHz (primed level)" },
    };
}

Hop deviceHop (const juce::String& listing, const juce::String& device, const juce::String& reader)
{
    Hop hop { "\"" + device + "\" to " + reader, -1.0, "reader not listed" };
    auto inDevice = false;

    for (const auto& line : juce::StringArray::fromLines (listing))
    {
        // A line without indentation is a device's heading and the indented ones below it are its
        // clients. The next heading therefore ends the section, and the colon keeps a device from
        // matching another whose name merely starts the same way.
        if (! line.startsWith (" "))
        {
            inDevice = line.startsWith (device + ":");
            continue;
        }

        const auto isReader = line.contains (" " + reader + " (in") && line.contains (", latency ");

        if (! inDevice || ! isReader)
            continue;

        // Loopback latency plus the reader's cycle: a frame waits for both before it is read.
        const auto cycle = framesAfter (line, " (in, ") + framesAfter (line, " (in+out, ");
        // The first "(" of the line belongs to the cycle, so the text is cut at the latency first.
        // A line with "(in, 512 frames), latency 5.3 ms (256 frames)" gives a cycle of 512 and a
        // latency of 256, together 768 frames or 16.0 ms.
        const auto latency = framesAfter (line.fromFirstOccurrenceOf (", latency ", false, false), "(");
        // The cut at ", grew " has to come first, because ", latency " earlier in the line also
        // begins with ", late". The marker is kept here, and substring (2) below drops its comma
        // and space.
        const auto growth = line.fromFirstOccurrenceOf (", grew ", true, false).upToFirstOccurrenceOf (", late", false, false);
        hop.ms = toMs (latency + cycle, deviceRate);
        hop.detail = "loopback latency " + juce::String (latency) + " + cycle " + juce::String (cycle) + " frames ("
                     + growth.substring (2) + ")";
    }

    return hop;
}

// A figure counts if it is a word of digits and points, stands after the first ": ", and is
// followed by a space and "ms". "link: delay 12.5 ms" gives 12.5, while "12.5ms" or a status
// without ": " ends as unknown, with the status still kept as the detail.
Hop fromStatus (const juce::String& name, const juce::String& status)
{
    // The first figure in milliseconds the status gives, if any.
    for (const auto& word : juce::StringArray::fromTokens (status.fromFirstOccurrenceOf (": ", false, false), " ", {}))
        if (const auto next = status.fromFirstOccurrenceOf (word + " ", false, false);
            next.startsWith ("ms") && word.containsOnly ("0123456789."))
            return { name, word.getDoubleValue(), status.trim() };

    return { name, -1.0, status.isEmpty() ? juce::String ("no status shown") : status.trim() };
}

void print (const std::vector<Hop>& hops, double measuredMs)
{
    juce::String text ("latency anatomy, each hop's cushion as it stood:");
    auto sum = 0.0;

    for (const auto& hop : hops)
    {
        text << "\n    " << (hop.name + ":").paddedRight (' ', 34) << msText (hop.ms).paddedLeft (' ', 9) << "  " << hop.detail;
        // Clamping at zero keeps the -1 of an unknown hop from shortening the sum.
        sum += juce::jmax (0.0, hop.ms);
    }

    text << "\n    " << juce::String ("sum of the cushions:").paddedRight (' ', 34) << msText (sum).paddedLeft (' ', 9)
         << "\n    " << juce::String ("measured round trip:").paddedRight (' ', 34) << msText (measuredMs).paddedLeft (' ', 9)
         << "  (each ring counted at its primed level, which the drift loops hold it near)";
    // note indents the first line alone, which is why the later lines bring their own spaces.
    LiveReport::note (text);
}
} // namespace LatencyAnatomy
