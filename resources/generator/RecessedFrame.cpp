/*
 * Builds the well from three rounded rectangles, back to front: a light rim, the flat dark fill
 * that covers all but the rim's edge, and a shadow on top.
 */
#include "RecessedFrame.h"

#include "ArtworkPalette.h"

void paintRecessedFrame (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    const auto lip = area.expanded (0.5f);
    g.setGradientFill (juce::ColourGradient (ArtworkPalette::well.withAlpha (0.0f), 0.0f, lip.getY(), ArtworkPalette::wellEdge,
                                             0.0f, lip.getBottom(), false));
    g.fillRoundedRectangle (lip, cornerRadius + 0.5f);

    g.setColour (ArtworkPalette::well);
    g.fillRoundedRectangle (area, cornerRadius);

    // Inner shadow along the top edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, area.getY(),
                                             juce::Colours::transparentBlack, 0.0f,
                                             area.getY() + juce::jmin (4.0f, area.getHeight() * 0.5f), false));
    // The shadow fades out 4 pixels down, or halfway down an area lower than 8.
    g.fillRoundedRectangle (area, cornerRadius);
}
