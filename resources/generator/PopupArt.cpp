/*
 * Paints the connection-failure popup in a wide and a narrow form with the same painting code. The
 * form selects a geometry record, whose width, button bounds and text sizes drive the drawing.
 * Icon, heading and message frame keep fixed heights, while the help line follows the button.
 */
#include "PopupArt.h"

#include "ArtworkCanvas.h"
#include "ArtworkPalette.h"
#include "PanelArt.h"
#include "RecessedFrame.h"

#include <EditorLayout.h>

namespace
{
constexpr auto panelHeight = (float) EditorLayout::windowHeight;

// The braced returns in geometryFor fill these members in declaration order, so a reordering must
// be made in both places.
struct PopupGeometry
{
    float width;
    juce::Rectangle<float> linkButton; // the panel's own link-button bounds
    float headingHeight;
    juce::String buttonText;
    float buttonTextHeight;
};

PopupGeometry geometryFor (bool wideLayout)
{
    const auto& popup = wideLayout ? EditorLayout::widePopup : EditorLayout::narrowPopup;

    if (wideLayout)
        return { (float) popup.width, popup.linkButton.toFloat(), 18.0f, "Setup Instructions", 14.0f };

    // The line break splits the label for the narrow button, with smaller text to match.
    return { (float) popup.width, popup.linkButton.toFloat(), 15.0f, "Setup\nInstructions", 11.0f };
}

void paintWarningIcon (juce::Graphics& g, juce::Point<float> centre)
{
    constexpr float radius = 19.0f;
    g.setColour (ArtworkPalette::accent.withAlpha (0.12f));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    g.setColour (ArtworkPalette::accent);
    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), 2.0f);
    // Bar and dot form an exclamation mark from 11.5 above to 11.5 below the centre, so it sits
    // evenly in the ring.
    g.fillRoundedRectangle (juce::Rectangle<float> (3.5f, 16.0f).withCentre (centre.translated (0.0f, -3.5f)), 1.75f);
    g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (centre.translated (0.0f, 9.5f)));
}

void paintButton (juce::Graphics& g, const PopupGeometry& geometry, const ArtworkFonts& fonts)
{
    const auto button = geometry.linkButton;
    constexpr float radius = 6.0f;

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (button.translated (0.0f, 1.5f), radius);
    g.setGradientFill (juce::ColourGradient (ArtworkPalette::buttonGreen.brighter (0.2f), 0.0f, button.getY(),
                                             ArtworkPalette::buttonGreen.darker (0.2f), 0.0f, button.getBottom(), false));
    g.fillRoundedRectangle (button, radius);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawRoundedRectangle (button.reduced (0.5f), radius - 0.5f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (fonts.semiBold.withHeight (geometry.buttonTextHeight));
    // At most two lines, and a minimum scale of 1.0 stops JUCE from squeezing the letters to fit.
    g.drawFittedText (geometry.buttonText, button.toNearestInt(), juce::Justification::centred, 2, 1.0f);
}

void paintPopup (juce::Graphics& g, const PopupGeometry& geometry, const ArtworkFonts& fonts)
{
    const auto panel = juce::Rectangle<float> (geometry.width, panelHeight);
    paintPanel (g, panel);

    // Before its stroke the icon spans y = 85 to 123; the heading box follows at 134 to 182 and
    // the message frame at 192 to 383.
    paintWarningIcon (g, { panel.getCentreX(), 104.0f });

    g.setColour (ArtworkPalette::caption);
    g.setFont (fonts.semiBold.withHeight (geometry.headingHeight));
    g.drawFittedText ("CONNECTION FAILED", juce::Rectangle<float> (8.0f, 134.0f, geometry.width - 16.0f, 48.0f).toNearestInt(),
                      juce::Justification::centred, 2, 1.0f);

    // The message itself is drawn by the panel into the popup's message area.
    paintRecessedFrame (g, juce::Rectangle<float> (6.0f, 192.0f, geometry.width - 12.0f, 191.0f), 6.0f);

    g.setColour (ArtworkPalette::scaleText);
    g.setFont (fonts.regular.withHeight (12.0f));
    // Starts 24 pixels above the button and is 16 tall, which leaves an 8-pixel gap.
    g.drawText ("Need help?", juce::Rectangle<float> (0.0f, geometry.linkButton.getY() - 24.0f, geometry.width, 16.0f),
                juce::Justification::centred, false);

    paintButton (g, geometry, fonts);
}
} // namespace

juce::Image makePopup (bool wideLayout, const ArtworkFonts& fonts)
{
    const auto geometry = geometryFor (wideLayout);
    // These sizes are fixed, not computed from artworkScale. With a window height of 588, 1176
    // rows give exactly 2 per logical pixel and 1174 slightly less.
    const auto widthPixels = wideLayout ? 676 : 338;
    const auto heightPixels = wideLayout ? 1176 : 1174;

    return paintArtwork (widthPixels, heightPixels, geometry.width, panelHeight,
                         [&] (juce::Graphics& g) { paintPopup (g, geometry, fonts); });
}
