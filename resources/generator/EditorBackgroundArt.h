#pragma once

#include "ArtworkFonts.h"

#include <EditorLayout.h>

// A whole editor background in window pixels: surround, panel with its orange top line,
// meter scale, knob scales, peak-readout wells, toggle slot and toggle caption.
void paintEditorBackground (juce::Graphics& g, const EditorLayout::Window& layout, const ArtworkFonts& fonts);
