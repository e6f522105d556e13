/*
 * Draws a rotary slider in two layers, an arc for the travel so far and then a picture rotated to
 * the same angle. Sizes come from the slider's own bounds, not from the rectangle passed in.
 */
#include "TrimmerLookAndFeel.h"

#include <BinaryData.h>

namespace
{
constexpr float maximumLineWidth = 8.0f;
constexpr float faceInset = 3.0f;
} // namespace

TrimmerLookAndFeel::TrimmerLookAndFeel()
    : knobImage (juce::ImageCache::getFromMemory (BinaryData::knobFace_png, BinaryData::knobFace_pngSize))
{}

void TrimmerLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos, float rotaryStartAngle,
                                           float rotaryEndAngle, juce::Slider& slider)
{
    const auto w = (float) slider.getWidth();
    const auto h = (float) slider.getHeight();
    const auto radius = juce::jmin (w, h) / 2.0f;
    // This width only insets the arc, whose stroke is 1 pixel: a 40 by 40 knob has radius 20,
    // width 8 and arc radius 16, while a 24 by 24 one has 12, 6 and 9.
    const auto lineWidth = juce::jmin (maximumLineWidth, radius * 0.5f);
    const auto arcRadius = radius - lineWidth * 0.5f;
    const auto centreX = w * 0.5f;
    const auto centreY = h * 0.5f;
    // The position runs from 0 to 1, so 0.5 points midway between the two end angles.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // A disabled knob loses its arc but still shows its face.
    if (slider.isEnabled())
    {
        juce::Path arc;
        arc.addCentredArc (centreX, centreY, arcRadius, arcRadius, 0.0f, rotaryStartAngle, angle, true);
        // The gradient is radial, darkest at the bottom left corner and brightest one knob height
        // away.
        g.setGradientFill (juce::ColourGradient (arcColour.darker (0.4f), 0.0f, h, arcColour.brighter (0.4f), 0.0f, 0.0f, true));
        g.strokePath (arc, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The rotation applies to the picture only: the arc is already drawn, and the saved state
    // returns when this goes out of scope.
    const juce::Graphics::ScopedSaveState unrotated (g);
    g.addTransform (juce::AffineTransform::rotation (angle, centreX, centreY));

    if (knobImage.isValid())
        g.drawImage (knobImage, juce::Rectangle<float> (w, h).reduced (faceInset));
}
