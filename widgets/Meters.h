#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a meter's bar: solid green below the knee, a green-to-red gradient above it.
class MetersLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

private:
    juce::Colour meterColour { 0xFF329731 };
};

// Thin vertical level bar showing a level in dB between -50 and 0; values outside are clamped.
class Meter : public juce::Slider
{
public:
    Meter();
    ~Meter() override;

private:
    MetersLookAndFeel meterLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};
