#pragma once

#include <juce_graphics/juce_graphics.h>

// The dark panel shared by the editors and the popups: soft vertical gradient, a faint glow
// near the top and the thin orange line along the top edge.
void paintPanel (juce::Graphics& g, juce::Rectangle<float> panel);

// A two-tone engraved line across the panel.
void paintDivider (juce::Graphics& g, juce::Rectangle<float> panel, float y);

// A raised card that groups a section of controls.
void paintCard (juce::Graphics& g, juce::Rectangle<float> area);
