/*
 * Draws a button as a rounded box with one line of centred text. Both colours are looked up on the
 * button at each paint, so its owner changes the look just by setting them.
 */
#include "PeakDisplayLookAndFeel.h"

#include "EmbeddedFont.h"

#include <BinaryData.h>

PeakDisplayLookAndFeel::PeakDisplayLookAndFeel()
    : readoutFont (makeEmbeddedFont (BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize))
{}

void PeakDisplayLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    g.setColour (button.findColour (juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), 2.0f);
}

void PeakDisplayLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (readoutFont);
    // Changes only the height of the font set above, so it has to come second.
    g.setFont (12.0f);
    // The "on" text colour is used whatever the button's toggle state.
    g.setColour (button.findColour (juce::TextButton::textColourOnId));
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred, 1);
}
