#pragma once

#include <juce_graphics/juce_graphics.h>

// The trim knob's face, 144 x 144 on a transparent ground: pointer nub at the top, red centre dot.
// Its disc stays inside the knob's value arc so that the arc shows around it.
juce::Image makeKnobFace();

// The soft dark disc drawn under each knob, 170 x 170, its edge dithered against banding.
juce::Image makeKnobShadow();
