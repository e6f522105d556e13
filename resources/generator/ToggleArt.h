#pragma once

#include <juce_graphics/juce_graphics.h>

// The toggle's two pictures, 46 x 28 pills: on = knob at the right on green,
// off = knob at the left on red.
juce::Image makeToggle (bool on);
