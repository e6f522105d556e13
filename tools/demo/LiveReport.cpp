/*
 * Writes the demo's progress and results to the standard output. The level line has two forms,
 * chosen by whether that output is a terminal: rewritten in place, or throttled to separate lines.
 * The time of the last level line is kept between calls, so endLevels must close each run before
 * other text is printed or a new run starts.
 */
#include "LiveReport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace
{
bool onTerminal()
{
    static const bool terminal = isatty (STDOUT_FILENO) != 0;
    return terminal;
}

juce::String dbText (float peak)
{
    const auto db = juce::Decibels::gainToDecibels (peak, -100.0f);
    // gainToDecibels stops at -100, so silence and anything at that floor shows as -inf.
    return (db <= -100.0f ? juce::String ("  -inf") : juce::String (db, 1).paddedLeft (' ', 6)) + " dBFS";
}

juce::String bar (float peak)
{
    // -60 dBFS to 0 dBFS over 20 characters.
    const auto db = peak > 0.0f ? 20.0f * std::log10 (peak) : -100.0f;
    // One mark stands for 3 dB: a peak of 0.25 is about -12 dBFS, and (-12 + 60) / 3 fills 16 of
    // 20. Peaks above full scale stay at 20.
    const auto filled = juce::jlimit (0, 20, (int) std::round ((db + 60.0f) / 3.0f));
    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (" ", 20 - filled) + "]";
}

double lastPrinted = -1.0;
} // namespace

void LiveReport::heading (const juce::String& text)
{
    std::cout << "\n== " << text << std::endl;
}

void LiveReport::levels (double seconds, double totalSeconds, const juce::String& phase, float inputPeak, float outputPeak)
{
    if (! onTerminal() && seconds - lastPrinted < 0.5)
        return;

    lastPrinted = seconds;
    const auto line = "  " + juce::String (seconds, 1).paddedLeft (' ', 4) + " / " + juce::String (totalSeconds, 1) + " s  "
                      + phase.paddedRight (' ', 8) + " sent " + dbText (inputPeak) + " " + bar (inputPeak) + "  back "
                      + dbText (outputPeak) + " " + bar (outputPeak);
    // The carriage return goes back over the old line, and without a newline the flush is what
    // makes it appear.
    std::cout << (onTerminal() ? "\r" : "") << line << (onTerminal() ? "" : "\n") << std::flush;
}

void LiveReport::endLevels()
{
    if (onTerminal())
        std::cout << std::endl;

    // At -1 the first call of the next run, at 0 s, is already more than half a second on and
    // prints at once.
    lastPrinted = -1.0;
}

void LiveReport::check (bool passed, const juce::String& text)
{
    std::cout << "  " << (passed ? "ok    " : "FAIL  ") << text << std::endl;
}

void LiveReport::note (const juce::String& text)
{
    std::cout << "  " << text << std::endl;
}
