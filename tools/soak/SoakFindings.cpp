/*
 * Sorts a companion's printed lines by their first word into the lists of findings, and turns the
 * system's load and nanosecond counts into the short texts the soak prints.
 */
#include "SoakFindings.h"

void SoakFindings::gather (const juce::StringArray& lines, const juce::String& where, const juce::StringArray& devices)
{
    for (auto& line : lines)
    {
        // juce::StringArray gives an empty string for an index past its end, so a line cut short
        // yields blanks and zeros; a line with an unknown first word is skipped.
        auto words = juce::StringArray::fromTokens (line, " ", "");

        // An event keeps its wording: "event 900 machine woke 52.5 ms late" would give the stage
        // machine, the text "woke 52.5 ms late" and a stall of 52.5 ms.
        if (words[0] == "armed")
            armedNs[where] = words[1].getLargeIntValue();
        else if (words[0] == "glitch")
            glitches.push_back (
                { words[1].getLargeIntValue(), where, words[2], words[3].getDoubleValue(), words[4].getDoubleValue() });
        else if (words[0] == "event")
            events.push_back (
                { words[1].getLargeIntValue(), words[2], line.fromFirstOccurrenceOf (words[2] + " ", false, false),
                  words[2] == "machine" ? line.fromLastOccurrenceOf ("woke ", false, false).getDoubleValue() : 0.0 });
        else if (words[0] == "client")
            clients.add (devices[words[1].getIntValue()].quoted().paddedRight (' ', 20) + " " + words[3] + "[" + words[2]
                         + "]: cycles " + words[4] + ", late " + words[5] + ", skips " + words[6] + ", latest start "
                         + juce::String (1000.0 * words[7].getDoubleValue() / 48000.0, 1) + " ms");
        else if (words[0] == "failed")
            failures.add (where + ": " + line.fromFirstOccurrenceOf ("failed ", false, false));
    }
}

juce::String loadAverage()
{
    const auto figures = juce::StringArray::fromTokens (juce::File ("/proc/loadavg").loadFileAsString(), " ", "");
    return figures[0] + " " + figures[1];
}

juce::String millisecondsText (int64_t ns)
{
    return juce::String ((double) ns / 1.0e6, 1) + " ms";
}
