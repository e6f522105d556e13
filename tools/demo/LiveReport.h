#pragma once

#include <juce_core/juce_core.h>

// What the demo prints: a live line of levels while a bridge runs, then each check's result.
namespace LiveReport
{
void heading (const juce::String& text);

// Overwrites itself on a terminal; one line every half second otherwise (logs, CI).
void levels (double seconds, double totalSeconds, const juce::String& phase, float inputPeak, float outputPeak);
void endLevels();

void check (bool passed, const juce::String& text);
void note (const juce::String& text);
} // namespace LiveReport
