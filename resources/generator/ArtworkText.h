#pragma once

#include <juce_graphics/juce_graphics.h>

// Fills a short text so that the ink of its glyphs, not its line box, is centred on a point:
// scale numbers then sit exactly on the rows and angles they label.
void fillTextCentredOn (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Point<float> centre);
