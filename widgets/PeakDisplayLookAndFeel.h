#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The peak readout's look: a rounded fill in the button's background colour and the text in
// Open Sans SemiBold, the same whether hovered or pressed.
class PeakDisplayLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PeakDisplayLookAndFeel();

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

private:
    juce::Font readoutFont;
};
