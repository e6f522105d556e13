/*
 * Turns a line of text into an outline, measures it, and fills it moved so its middle meets the
 * point.
 */
#include "ArtworkText.h"

void fillTextCentredOn (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Point<float> centre)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);

    juce::Path outline;
    glyphs.createPath (outline);

    const auto ink = outline.getBounds();
    g.fillPath (outline, juce::AffineTransform::translation (centre - ink.getCentre()));
}
