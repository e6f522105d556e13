#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a trim knob: a thin blue arc from the start of the travel to the value, under the knob
// face picture turned to the value's angle.
class TrimmerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TrimmerLookAndFeel();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider& slider) override;

private:
    juce::Image knobImage;
    juce::Colour arcColour { 0xFF0078D3 };
};
