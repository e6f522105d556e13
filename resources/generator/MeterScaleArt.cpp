/*
 * Draws the two meter slots and the scale between them. A level becomes a row, is snapped to the
 * picture's pixel grid and gets a pair of ticks, one beside each slot. Rows come from the left
 * meter alone, so both meters must share the same vertical position.
 */
#include "MeterScaleArt.h"

#include "ArtworkPalette.h"
#include "ArtworkText.h"
#include "RecessedFrame.h"

#include <cmath>

namespace
{
constexpr float slotMargin = 2.0f;
constexpr float tickGap = 3.0f;
constexpr float majorTickLength = 6.0f;
constexpr float minorTickLength = 3.0f;

// Rows are snapped to the picture's own pixel grid (half a window pixel) so one-pixel ticks stay crisp.
float snapToArtPixel (float windowRow)
{
    // For example, 120.92 doubles to 241.84, rounds to 242 and returns 121.
    return std::round (windowRow * 2.0f) * 0.5f;
}

// A lemniscate, drawn a little taller than the classic curve so it reads at small sizes.
juce::Path infinitySign (juce::Point<float> centre, float halfWidth)
{
    constexpr float heightStretch = 1.25f;
    juce::Path sign;
    constexpr int steps = 96;

    // The inclusive bound brings the last point back to the first. With halfWidth 5 the sign is 10
    // wide and about 4.4 high.
    for (int i = 0; i <= steps; ++i)
    {
        const auto t = juce::MathConstants<float>::twoPi * (float) i / (float) steps;
        const auto s = std::sin (t);
        const auto denominator = 1.0f + s * s;
        const juce::Point<float> p { centre.x + halfWidth * std::cos (t) / denominator,
                                     centre.y + halfWidth * s * std::cos (t) / denominator * heightStretch };

        if (i == 0)
            sign.startNewSubPath (p);
        else
            sign.lineTo (p);
    }

    sign.closeSubPath();
    return sign;
}

void paintTicks (juce::Graphics& g, float leftEdge, float rightEdge, float row, float length, juce::Colour colour)
{
    // The bar is 1 pixel tall, so half a pixel is taken off to centre it on the snapped row.
    const auto y = snapToArtPixel (row) - 0.5f;
    g.setColour (colour);
    g.fillRect (juce::Rectangle<float> (leftEdge, y, length, 1.0f));
    g.fillRect (juce::Rectangle<float> (rightEdge - length, y, length, 1.0f));
}
} // namespace

void paintMeterScale (juce::Graphics& g, const EditorLayout::Window& layout, const ArtworkFonts& fonts)
{
    using EditorLayout::MeterScale::rowOf;
    const auto meter = layout.leftMeter.toFloat();
    const auto leftSlot = meter.expanded (slotMargin);
    const auto rightSlot = layout.rightMeter.toFloat().expanded (slotMargin);
    paintRecessedFrame (g, leftSlot, 2.5f);
    paintRecessedFrame (g, rightSlot, 2.5f);

    // With 3-pixel meters at x = 198 and 251, the slots end at 203 and start at 249, so ticks
    // start at 206 and end at 246, and numbers centre on 226.
    const auto tickLeft = leftSlot.getRight() + tickGap;
    const auto tickRight = rightSlot.getX() - tickGap;
    const auto numberX = (leftSlot.getRight() + rightSlot.getX()) * 0.5f;

    // Minor ticks fall halfway between the 6 dB steps: 3, 9 and so on up to 45.
    for (int db = 3; db <= 45; db += 6)
        paintTicks (g, tickLeft, tickRight, rowOf (meter, (float) -db), minorTickLength, ArtworkPalette::scaleMinorTick);

    const auto numberFont = fonts.semiBold.withHeight (10.0f);

    // Stops at 42, since 48 would crowd the infinity mark at -50 dB.
    for (int db = 0; db <= 42; db += 6)
    {
        const auto row = rowOf (meter, (float) -db);
        paintTicks (g, tickLeft, tickRight, row, majorTickLength, ArtworkPalette::scaleTick);
        g.setColour (ArtworkPalette::scaleText);
        fillTextCentredOn (g, numberFont, juce::String (db), { numberX, snapToArtPixel (row) });
    }

    const auto bottomRow = rowOf (meter, (float) EditorLayout::MeterScale::bottomDb);
    paintTicks (g, tickLeft, tickRight, bottomRow, majorTickLength, ArtworkPalette::scaleTick);
    g.setColour (ArtworkPalette::scaleText);
    g.strokePath (infinitySign ({ numberX, snapToArtPixel (bottomRow) }, 5.0f),
                  juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
