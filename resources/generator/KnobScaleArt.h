#pragma once

#include "ArtworkFonts.h"

#include <EditorLayout.h>

// Around each trim knob: the groove under its value arc, ticks and the -30 / -15 / 0 labels at
// the knob's own angles, the value-box frame and the TRIM caption under it.
void paintKnobScales (juce::Graphics& g, const EditorLayout::Window& layout, const ArtworkFonts& fonts);
