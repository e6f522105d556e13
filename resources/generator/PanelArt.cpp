/*
 * Builds depth out of translucent gradients and offset shapes, placed relative to the rectangle
 * passed in. The panel painter fills its whole area opaquely and so must run first; dividers and
 * cards are laid over it.
 */
#include "PanelArt.h"

#include "ArtworkPalette.h"

void paintPanel (juce::Graphics& g, juce::Rectangle<float> panel)
{
    g.setGradientFill (juce::ColourGradient (ArtworkPalette::panelTop, 0.0f, panel.getY(), ArtworkPalette::panelBottom, 0.0f,
                                             panel.getBottom(), false));
    g.fillRect (panel);

    const auto glowCentre = juce::Point<float> (panel.getCentreX(), panel.getY());
    // The glow fades out at 0.6 of the panel's width, about 271 pixels for a 451-pixel panel.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.035f), glowCentre, juce::Colours::transparentWhite,
                                             glowCentre.translated (0.0f, panel.getWidth() * 0.6f), true));
    g.fillRect (panel);

    constexpr float lineThickness = 1.5f;
    constexpr float glowDepth = 10.0f;
    g.setGradientFill (juce::ColourGradient (ArtworkPalette::accent.withAlpha (0.16f), 0.0f, panel.getY(),
                                             ArtworkPalette::accent.withAlpha (0.0f), 0.0f, panel.getY() + glowDepth, false));
    g.fillRect (panel.withHeight (glowDepth));
    g.setColour (ArtworkPalette::accent);
    // The solid line comes last, so the 10-pixel orange glow stays beneath its 1.5 pixels.
    g.fillRect (panel.withHeight (lineThickness));
}

void paintDivider (juce::Graphics& g, juce::Rectangle<float> panel, float y)
{
    // Two half-pixel lines, dark above light, read as a groove; both stop 12 pixels short of the
    // panel's sides.
    const auto line = juce::Rectangle<float> (panel.getX(), y, panel.getWidth(), 0.5f);
    g.setColour (ArtworkPalette::divider);
    g.fillRect (line.reduced (12.0f, 0.0f));
    g.setColour (ArtworkPalette::dividerLight.withAlpha (0.6f));
    g.fillRect (line.translated (0.0f, 0.5f).reduced (12.0f, 0.0f));
}

void paintCard (juce::Graphics& g, juce::Rectangle<float> area)
{
    constexpr float radius = 8.0f;
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f).expanded (0.5f), radius);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.045f), 0.0f, area.getY(),
                                             juce::Colours::white.withAlpha (0.015f), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, radius);
    // The outline fades out within 24 pixels, so just the upper edge seems to catch light.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.09f), 0.0f, area.getY(),
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, area.getY() + 24.0f, false));
    // Insetting by half the 0.5-pixel stroke keeps the outline inside the card.
    g.drawRoundedRectangle (area.reduced (0.25f), radius, 0.5f);
}
