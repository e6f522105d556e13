#pragma once

#include "ArtworkFonts.h"

#include <EditorLayout.h>

// The two dark meter slots and the dB scale between them (0, 6 ... 42 and infinity at -50 dB),
// each mark on the meter row of its level.
void paintMeterScale (juce::Graphics& g, const EditorLayout::Window& layout, const ArtworkFonts& fonts);
