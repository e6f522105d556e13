#pragma once

#include "ArtworkFonts.h"
#include "EditorArtworkLayout.h"

// The two dark meter slots and the dB scale between them (0, 6 ... 42 and infinity at -50 dB),
// each mark on the meter row of its level.
void paintMeterScale (juce::Graphics& g, const EditorArtworkLayout& layout, const ArtworkFonts& fonts);
