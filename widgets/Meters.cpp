#include "Meters.h"

#include <EditorLayout.h>

namespace
{
constexpr double bottomDb = EditorLayout::MeterScale::bottomDb;
constexpr double topDb = EditorLayout::MeterScale::topDb;
constexpr float cornerRadius = 3.0f;

// Fixed pixel rows of the knee: at and above it the bar's top shows the gradient.
constexpr float kneeRow = 81.0f;
constexpr float solidTopAboveKnee = 79.0f;
constexpr float gradientBottomRow = 83.0f;
} // namespace

void MetersLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int, int width, int height, float sliderPos, float,
                                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // At the bottom of the scale the meter is empty, not a one-pixel bar.
    if (! (slider.getValue() > bottomDb))
        return;

    const auto fx = (float) x;
    const auto fw = (float) width;
    const auto fh = (float) height;
    g.setColour (meterColour);

    if (sliderPos > kneeRow)
    {
        g.fillRoundedRectangle (fx, sliderPos + 2.0f, fw, fh - sliderPos, cornerRadius);
        return;
    }

    g.fillRoundedRectangle (fx, solidTopAboveKnee, fw, (fh + 1.0f) - solidTopAboveKnee, cornerRadius);
    g.setGradientFill (juce::ColourGradient (meterColour, fx, kneeRow, juce::Colours::red, fx, maxSliderPos, false));
    g.fillRoundedRectangle (fx, sliderPos - 1.0f, fw, gradientBottomRow - sliderPos, cornerRadius);
}

Meter::Meter()
{
    setLookAndFeel (&meterLookAndFeel);
    setRange (bottomDb, topDb, 0.0);
}

Meter::~Meter()
{
    setLookAndFeel (nullptr);
}
