/*
 * Draws the fixed markings around each trim knob of a layout. A decibel value becomes an angle
 * through the knob's travel, and the angle plus a distance beyond the arc becomes a point, so
 * ticks and labels follow a change in travel or knob size.
 */
#include "KnobScaleArt.h"

#include "ArtworkPalette.h"
#include "ArtworkText.h"
#include "RecessedFrame.h"

#include <cmath>

namespace
{
namespace KnobTravel = EditorLayout::KnobTravel;

// The knob's own arc radius for a 95-pixel knob: half its size less half of an 8-pixel line.
constexpr float arcInset = 4.0f;
constexpr float tickInner = 3.0f; // beyond the arc
constexpr float majorTickOuter = 7.5f;
constexpr float minorTickOuter = 5.5f;
constexpr float labelDistance = 15.0f;

// Linear from minimumDb to maximumDb: with a range of -30 to 0, -15 gives proportion 0.5 and lands
// midway along the travel.
float angleOf (double db)
{
    const auto proportion = (db - KnobTravel::minimumDb) / (KnobTravel::maximumDb - KnobTravel::minimumDb);
    return KnobTravel::startAngle + (float) proportion * (KnobTravel::endAngle - KnobTravel::startAngle);
}

// JUCE measures this angle clockwise from twelve o'clock, as addCentredArc does, so the groove and
// ticks line up.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

void paintTick (juce::Graphics& g, juce::Point<float> centre, float inner, float outer, float angle, float thickness,
                juce::Colour colour)
{
    g.setColour (colour);
    g.drawLine (juce::Line<float> (onCircle (centre, inner, angle), onCircle (centre, outer, angle)), thickness);
}

void paintKnobScale (juce::Graphics& g, juce::Rectangle<float> knob, const juce::Font& labelFont)
{
    const auto centre = knob.getCentre();
    // A 95-pixel knob gives 43.5; minor ticks then run from radius 46.5 to 49, major ones to 51,
    // and labels centre on 58.5.
    const auto arcRadius = knob.getWidth() * 0.5f - arcInset;

    juce::Path groove;
    groove.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, KnobTravel::startAngle, KnobTravel::endAngle, true);
    g.setColour (ArtworkPalette::arcTrack);
    g.strokePath (groove, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Minor ticks every 3 dB from -27 to -3. The loop leaves out -30, -15 and 0, which get longer
    // ticks and labels below.
    for (int db = -27; db < 0; db += 3)
        if (db != -15)
            paintTick (g, centre, arcRadius + tickInner, arcRadius + minorTickOuter, angleOf (db), 1.0f,
                       ArtworkPalette::scaleMinorTick);

    const struct
    {
        int db;
        const char* text;
    } labels[] = { { -30, "-30" }, { -15, "-15" }, { 0, "0" } };

    for (const auto& label : labels)
    {
        const auto angle = angleOf (label.db);
        paintTick (g, centre, arcRadius + tickInner, arcRadius + majorTickOuter, angle, 1.2f, ArtworkPalette::scaleTick);
        g.setColour (ArtworkPalette::scaleText);
        fillTextCentredOn (g, labelFont, label.text, onCircle (centre, arcRadius + labelDistance, angle));
    }
}
} // namespace

void paintKnobScales (juce::Graphics& g, const EditorLayout::Window& layout, const ArtworkFonts& fonts)
{
    const auto labelFont = fonts.semiBold.withHeight (10.0f);

    for (const auto& trim : layout.trims)
    {
        const auto knob = trim.knob.toFloat();
        const auto box = trim.valueBox.toFloat();
        paintKnobScale (g, knob, labelFont);
        // A 27 x 14 value box gets a 33 x 17 frame.
        paintRecessedFrame (g, box.expanded (3.0f, 1.5f), 3.0f);

        g.setColour (ArtworkPalette::caption);
        fillTextCentredOn (g, labelFont, "TRIM", { knob.getCentreX(), box.getBottom() + 9.0f });
    }
}
