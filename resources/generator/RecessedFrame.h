#pragma once

#include <juce_graphics/juce_graphics.h>

// A dark well sunk into the panel: shadowed at the top, a faint light lip at the bottom.
void paintRecessedFrame (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);
