/*
 * Sets up a rotary slider that has no text box and follows both horizontal and vertical drags.
 */
#include "TrimKnob.h"

TrimKnob::TrimKnob()
{
    setLookAndFeel (&trimLookAndFeel);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setDoubleClickReturnValue (true, 0.0);
}

TrimKnob::~TrimKnob()
{
    setLookAndFeel (nullptr);
}
