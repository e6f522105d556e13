/*
 * Overrides both button drawing steps with empty bodies, so neither paints.
 */
#include "LinkLookAndFeel.h"

void LinkLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void LinkLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}
