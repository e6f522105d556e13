#pragma once

#include <juce_graphics/juce_graphics.h>

// Adds a faint, fixed-seed noise to an opaque picture: it hides the steps that eight bits per
// channel leave in the panels' long, soft gradients.
void addGrain (juce::Image& image, float levels);
