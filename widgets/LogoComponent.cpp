/*
 * Fills the outline of an embedded drawing with one colour, whose opacity a timer raises after
 * each switch to active. The first display has no fade, as the component begins active and opaque.
 */
#include "LogoComponent.h"

#include <BinaryData.h>

LogoComponent::LogoComponent()
    : logoDrawable (juce::Drawable::createFromImageData (BinaryData::logo_svg, BinaryData::logo_svgSize))
{
    // Only the outline is used: the picture's own fill and glow play no part.
    if (logoDrawable != nullptr)
    {
        // Scaled once to fit 41 by 13 with its proportions kept; if the picture can't be read, the
        // path stays empty and nothing is painted.
        logoPath = logoDrawable->getOutlineAsPath();
        logoPath.applyTransform (
            logoPath.getTransformToScaleToFit (0.0f, 0.0f, (float) width, (float) height, true, juce::Justification::centred));
    }

    setSize (width, height);
}

LogoComponent::~LogoComponent()
{
    stopTimer();
}

void LogoComponent::showActive (bool shouldBeActive)
{
    // Without this test, repeated calls while active would restart the fade each time.
    if (shouldBeActive == active)
        return;

    if (shouldBeActive)
    {
        fadeAlpha = 0.0f;
        startTimer (fadeIntervalMilliseconds);
    }
    else
    {
        stopTimer();
    }

    active = shouldBeActive;
    repaint();
}

void LogoComponent::paint (juce::Graphics& g)
{
    g.setColour (active ? logoColour.withAlpha (juce::jlimit (0.0f, 1.0f, fadeAlpha)) : juce::Colours::grey);
    g.fillPath (logoPath);
}

void LogoComponent::resized() {}

void LogoComponent::timerCallback()
{
    // About 20 steps of 0.05, one every 33 ms, make a fade of roughly two thirds of a second.
    fadeAlpha += fadeStep;

    if (fadeAlpha >= 1.0f)
    {
        stopTimer();
        fadeAlpha = 1.0f;
    }

    repaint();
}
