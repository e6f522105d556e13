/*
 * Produces the two knob pictures in different ways. The face is a stack of vector shapes, where
 * later ones cover earlier ones. The shadow is computed pixel by pixel, so that noise can be added
 * to its alpha before rounding to eight bits.
 */
#include "KnobArt.h"

#include "ArtworkCanvas.h"

#include <cmath>

namespace
{
constexpr int faceSize = 144;
constexpr int shadowSize = 170;

// In the face's own pixels; drawn at 89 of 144 pixels, the disc's edge lands at 37 window pixels,
// well inside the 43.5-pixel value arc.
constexpr float discRadius = 60.0f;
constexpr float faceRadius = 56.0f;

void paintFace (juce::Graphics& g)
{
    const juce::Point<float> centre { faceSize * 0.5f, faceSize * 0.5f };
    const auto disc = juce::Rectangle<float> (discRadius * 2.0f, discRadius * 2.0f).withCentre (centre);
    const auto face = juce::Rectangle<float> (faceRadius * 2.0f, faceRadius * 2.0f).withCentre (centre);

    // Pointer nub: a small tab standing out of the rim at twelve o'clock.
    const auto nub = juce::Rectangle<float> (14.0f, 14.0f).withCentre ({ centre.x, centre.y - discRadius + 1.0f });
    // This dark copy, 1 pixel larger, goes down before the rim so that it outlines just the part
    // of the nub outside the disc; the nub itself is filled after the face.
    g.setColour (juce::Colour (0xFF141518));
    g.fillRoundedRectangle (nub.expanded (1.0f), 4.0f);

    // Knurled rim.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF4A4D54), centre.x, disc.getY(), juce::Colour (0xFF121316),
                                             centre.x, disc.getBottom(), false));
    g.fillEllipse (disc);
    g.setColour (juce::Colours::black.withAlpha (0.35f));

    // The 48 strokes are 7.5 degrees apart and run from radius 56.5 to 59.5, half a pixel short of
    // either edge of the rim.
    for (int i = 0; i < 48; ++i)
    {
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / 48.0f;
        g.drawLine (juce::Line<float> (centre.getPointOnCircumference (faceRadius + 0.5f, angle),
                                       centre.getPointOnCircumference (discRadius - 0.5f, angle)),
                    1.2f);
    }

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (disc.reduced (0.5f), 1.0f);

    // Face: a slightly domed cap lit from above.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF3B3E44), centre.x, face.getY(), juce::Colour (0xFF1D1F23),
                                             centre.x, face.getBottom(), false));
    g.fillEllipse (face);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.10f), centre.x, face.getY() + 8.0f,
                                             juce::Colours::transparentWhite, centre.x, centre.y + 10.0f, true));
    g.fillEllipse (face.reduced (2.0f));
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawEllipse (face.reduced (0.75f), 1.5f);

    g.setColour (juce::Colour (0xFF6A6E76));
    g.fillRoundedRectangle (nub, 3.5f);

    // Pointer line from the nub towards the centre.
    const auto pointer = juce::Rectangle<float> (4.0f, 30.0f).withCentre ({ centre.x, centre.y - discRadius + 16.0f });
    // The pointer spans y = 13 to 43, so its upper end overlaps the nub, which ends at y = 20,
    // without a gap.
    g.setColour (juce::Colour (0xFFE8EAED));
    g.fillRoundedRectangle (pointer, 2.0f);

    // Centre dot.
    const auto dot = juce::Rectangle<float> (11.0f, 11.0f).withCentre (centre);
    // The glow's gradient ends at radius 12, inside the 12.5-pixel ellipse, so no hard edge shows.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x66E0302A), centre, juce::Colour (0x00E0302A),
                                             centre.translated (0.0f, 12.0f), true));
    g.fillEllipse (dot.expanded (7.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFFF5A4A), centre.x, dot.getY(), juce::Colour (0xFFC0201A), centre.x,
                                             dot.getBottom(), false));
    g.fillEllipse (dot);
}
} // namespace

juce::Image makeKnobFace()
{
    return paintArtwork (faceSize, faceSize, (float) faceSize, (float) faceSize, paintFace);
}

juce::Image makeKnobShadow()
{
    juce::Image image (juce::Image::ARGB, shadowSize, shadowSize, true);
    juce::Random dither (0x5EED);
    const auto centre = shadowSize * 0.5f;

    for (int y = 0; y < shadowSize; ++y)
    {
        for (int x = 0; x < shadowSize; ++x)
        {
            // Measured from the pixel's middle, hence the 0.5, as a fraction of the 85-pixel
            // radius.
            const auto distance = std::hypot ((float) x + 0.5f - centre, (float) y + 0.5f - centre) / centre;

            // Pixels outside keep the cleared, transparent value. Past the edge the falloff would
            // turn negative, and a negative base with exponent 1.6 gives NaN.
            if (distance >= 1.0f)
                continue;

            // Smooth fall-off to the edge; the noise breaks up the rings that eight bits would show.
            const auto falloff = 1.0f - distance * distance;
            // Alpha peaks near 229 in the middle and is about 145 halfway out; the noise adds up
            // to 1.5 steps either way.
            const auto alpha = 0.9f * std::pow (falloff, 1.6f) * 255.0f + (dither.nextFloat() - 0.5f) * 3.0f;
            // Clamping comes before the narrowing cast, since -1 would otherwise wrap to 255.
            image.setPixelAt (
                x, y, juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha))));
        }
    }

    return image;
}
