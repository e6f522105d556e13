/*
 * Draws a switch as a stack of filled shapes, from the dark rim through the coloured track to the
 * knob. All positions follow from the one size above the painter, which is also the size of the
 * picture, so only the state passed in changes colour and knob side.
 */
#include "ToggleArt.h"

#include "ArtworkCanvas.h"
#include "ArtworkPalette.h"

namespace
{
constexpr int width = 46;
constexpr int height = 28;

void paintToggle (juce::Graphics& g, bool on)
{
    // This leaves a 44 x 26 pill, and the free pixel around it holds the dark rim.
    const auto pill = juce::Rectangle<float> ((float) width, (float) height).reduced (1.0f);
    const auto radius = pill.getHeight() * 0.5f;
    const auto track = on ? ArtworkPalette::toggleGreen : ArtworkPalette::toggleRed;

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (pill.expanded (1.0f), radius + 1.0f);
    g.setGradientFill (
        juce::ColourGradient (track.darker (0.35f), 0.0f, pill.getY(), track.brighter (0.15f), 0.0f, pill.getBottom(), false));
    g.fillRoundedRectangle (pill, radius);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (pill.reduced (0.5f), radius - 0.5f, 1.0f);

    // A diameter of 22 leaves 2 pixels around the knob: its centre is at x = 32 when on, 14 when
    // off.
    const auto knobDiameter = pill.getHeight() - 4.0f;
    const auto knobCentre = juce::Point<float> (
        on ? pill.getRight() - 2.0f - knobDiameter * 0.5f : pill.getX() + 2.0f + knobDiameter * 0.5f, pill.getCentreY());
    const auto knob = juce::Rectangle<float> (knobDiameter, knobDiameter).withCentre (knobCentre);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (knob.translated (0.0f, 1.0f).expanded (0.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFF4F5F7), 0.0f, knob.getY(), juce::Colour (0xFFC9CCD1), 0.0f,
                                             knob.getBottom(), false));
    g.fillEllipse (knob);
}
} // namespace

juce::Image makeToggle (bool on)
{
    return paintArtwork (width, height, (float) width, (float) height, [on] (juce::Graphics& g) { paintToggle (g, on); });
}
