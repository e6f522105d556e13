/*
 * Renders the trim knob and samples the picture at points on circles round its centre, and sends
 * it mouse events directly. A level becomes an angle in angleFor(), a point in atAngle() and a
 * pixel in brightestNear(), which makes up for thin, soft-edged lines. The picture tests expect a
 * blue arc from the start of the travel to the value and a light pointer at the value's angle. The
 * gesture tests expect a double-click or alt-click to return to 0 dB and a plain click to change
 * nothing.
 */
#include "CaseNames.h"
#include "ColourMatchers.h"
#include "EditorTrimKnob.h"
#include "Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// 47.5 for the 95-pixel knob, which makes the arc radius 47.5 - 4 = 43.5.
constexpr float centre = EditorTrimKnob::size * 0.5f;
constexpr float arcRadius = 43.5f;     // half the knob less half of the 8-pixel line width
constexpr float pointerRadius = 24.0f; // on the face's pointer line, inside the disc

// Angles are in radians, clockwise from 12 o'clock as JUCE counts them, so half of pi points right
// and pi points down.
juce::Point<float> atAngle (float radius, float angle)
{
    return juce::Point<float> (centre, centre).getPointOnCircumference (radius, angle);
}

// Blue must exceed both the stage's blue and the pixel's own red by more than 40; the second
// condition keeps white and grey pixels from passing as arc.
bool isArcBlue (juce::Colour c)
{
    return c.getBlue() > stageColour.getBlue() + 40 && c.getBlue() > c.getRed() + 40;
}

// Brightest pixel within a pixel of a point: the arc and pointer are thin and anti-aliased.
juce::Colour brightestNear (const juce::Image& image, juce::Point<float> p, bool blueOnly)
{
    juce::Colour best = image.getPixelAt ((int) p.x, (int) p.y);

    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto c = image.getPixelAt ((int) p.x + dx, (int) p.y + dy);
            // Blue less red ranks pixels by hue, so a white pixel scores 0 and cannot beat the
            // arc. For the pointer, plain brightness decides.
            const auto score = blueOnly ? (float) c.getBlue() - (float) c.getRed() : luminance (c);
            const auto bestScore = blueOnly ? (float) best.getBlue() - (float) best.getRed() : luminance (best);

            if (score > bestScore)
                best = c;
        }

    return best;
}

// Linear over the 30 dB range: -30 gives startAngle and 0 gives endAngle. At -15 the proportion is
// 0.5, so the angle is 3.92071 + 0.5 * 4.7082 = 6.27481, almost exactly the top.
float angleFor (double db)
{
    return EditorTrimKnob::startAngle + (float) ((db + 30.0) / 30.0) * (EditorTrimKnob::endAngle - EditorTrimKnob::startAngle);
}

struct KnobPictureCase
{
    double db;
    const char* name;
    std::vector<float> arcAnglesShown;  // angles on the arc circle that must be blue
    std::vector<float> arcAnglesHidden; // and that must not
};

class KnobPicture : public testing::TestWithParam<KnobPictureCase>
{
protected:
    EditorTrimKnob knob;
};
} // namespace

TEST_P (KnobPicture, TurnsTheFaceAndDrawsTheArcToTheValue)
{
    knob.setValue (GetParam().db, juce::dontSendNotification);
    const auto image = renderStage (knob, EditorTrimKnob::size, EditorTrimKnob::size);
    writeSnapshot (image.rescaled (EditorTrimKnob::size * 3, EditorTrimKnob::size * 3), juce::String ("knob_") + GetParam().name);

    for (auto angle : GetParam().arcAnglesShown)
        EXPECT_TRUE (isArcBlue (brightestNear (image, atAngle (arcRadius, angle), true))) << "arc missing at " << angle;

    for (auto angle : GetParam().arcAnglesHidden)
        EXPECT_FALSE (isArcBlue (brightestNear (image, atAngle (arcRadius, angle), true))) << "arc drawn at " << angle;

    // The face's pointer line points at the value's angle; a quarter turn away there is only face.
    const auto pointerAngle = angleFor (GetParam().db);
    EXPECT_GT (luminance (brightestNear (image, atAngle (pointerRadius, pointerAngle), false)), 170.0f);
    // The brightest of nine pixels is compared, so a single light one in the block would fail
    // these two checks.
    EXPECT_LT (luminance (brightestNear (image, atAngle (pointerRadius, pointerAngle + 1.5f), false)), 110.0f);
    EXPECT_LT (luminance (brightestNear (image, atAngle (pointerRadius, pointerAngle - 1.5f), false)), 110.0f);

    // The red dot stays in the centre whatever the angle.
    const auto middle = image.getPixelAt ((int) centre, (int) centre);
    // Both channels are needed, since a white pixel would pass the test on red alone.
    EXPECT_GT (middle.getRed(), 170);
    EXPECT_LT (middle.getGreen(), 110);
}

constexpr float twoPi = juce::MathConstants<float>::twoPi;

// One decibel is about 0.157 radians, or 6.8 pixels along the arc, so samples at -16 and -12 stay
// well clear of an arc ending at -15. The angle pi lies in the gap at the bottom, outside the
// travel, so even the full arc leaves it bare.
INSTANTIATE_TEST_SUITE_P (
    Values, KnobPicture,
    testing::Values (
        // At -30 dB the arc has no length.
        KnobPictureCase { -30.0, "minus30", {}, { angleFor (-25.0), 0.0f, angleFor (-5.0) } },
        // At -15 dB (the top) the arc runs from about 7:30 to 12:00.
        KnobPictureCase { -15.0,
                          "minus15",
                          { angleFor (-28.0), 1.5f * juce::MathConstants<float>::pi, angleFor (-16.0) },
                          { angleFor (-12.0), 0.5f * juce::MathConstants<float>::pi, angleFor (-2.0) } },
        // At 0 dB the arc covers the whole travel.
        KnobPictureCase { 0.0, "zero", { angleFor (-28.0), twoPi, angleFor (-2.0) }, { juce::MathConstants<float>::pi } }),
    CaseName());

TEST (TrimKnob, IsARotaryDragControlWithoutTextBox)
{
    // A bare TrimKnob, because EditorTrimKnob sets the double-click value itself and would hide a
    // missing default.
    TrimKnob knob;
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
    EXPECT_EQ (knob.getDoubleClickReturnValue(), 0.0);
    EXPECT_NE (dynamic_cast<TrimmerLookAndFeel*> (&knob.getLookAndFeel()), nullptr);
}

TEST (TrimKnob, DisabledKnobShowsTheFaceWithoutArc)
{
    EditorTrimKnob knob;
    knob.setEnabled (false);
    const auto image = renderStage (knob, EditorTrimKnob::size, EditorTrimKnob::size);
    writeSnapshot (image, "knob_disabled");

    // The knob stands at 0 dB, where an enabled one would show the arc at all four angles.
    for (auto db : { -29.0, -20.0, -10.0, -1.0 })
        EXPECT_FALSE (isArcBlue (brightestNear (image, atAngle (arcRadius, angleFor (db)), true))) << db;

    EXPECT_GT (luminance (brightestNear (image, atAngle (pointerRadius, angleFor (0.0)), false)), 170.0f);
}

TEST (TrimKnob, ArcGradientRunsFromDarkBlueAtBottomLeftToLightBlueAtTopLeft)
{
    // Rendered on nothing, an arc pixel keeps the gradient's own colour, its coverage in alpha.
    EditorTrimKnob knob;
    const auto image = renderComponent (knob);
    const juce::Colour atCorner { 0xFF005596 }, atDistanceOfHeight { 0xFF489EDF };
    const juce::Point<float> bottomLeft { 0.0f, (float) EditorTrimKnob::size };

    for (auto db : { -29.0, -22.0, -15.0, -8.0 })
    {
        const auto point = atAngle (arcRadius, angleFor (db));
        // The pixel with the highest alpha is the one the arc covers best, and so the best sample
        // of its colour.
        auto best = image.getPixelAt ((int) point.x, (int) point.y);

        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.getPixelAt ((int) point.x + dx, (int) point.y + dy).getAlpha() > best.getAlpha())
                    best = image.getPixelAt ((int) point.x + dx, (int) point.y + dy);

        // The gradient is measured from the bottom left corner and stops changing one knob height
        // away. At -29 dB the point is about 25 pixels from it, giving 0.26; at -15 dB it is about
        // 102 pixels away, which is limited to 1.
        const auto proportion = juce::jmin (1.0f, point.getDistanceFrom (bottomLeft) / (float) EditorTrimKnob::size);
        EXPECT_GT (best.getAlpha(), 100) << db;
        // Full alpha removes the coverage from the comparison, leaving just the colour.
        EXPECT_TRUE (
            coloursNear (best.withAlpha ((juce::uint8) 255), atCorner.interpolatedWith (atDistanceOfHeight, proportion), 14))
            << db;
    }
}

struct ResetCase
{
    const char* name;
    juce::ModifierKeys modifiers;
    int clicks;
};

class KnobReset : public testing::TestWithParam<ResetCase>
{};

TEST_P (KnobReset, ReturnsToZeroDecibels)
{
    EditorTrimKnob knob;
    knob.setValue (-17.3, juce::dontSendNotification);

    const auto event = mouseEventOn (knob, GetParam().modifiers, GetParam().clicks);

    // The event is handed straight to the handler under test, so the click count must choose which
    // one: 2 for the double-click, otherwise a press.
    if (GetParam().clicks == 2)
        knob.mouseDoubleClick (event);
    else
        knob.mouseDown (event);

    EXPECT_EQ (knob.getValue(), 0.0);
}

INSTANTIATE_TEST_SUITE_P (Gestures, KnobReset,
                          testing::Values (ResetCase { "doubleClick", juce::ModifierKeys::leftButtonModifier, 2 },
                                           ResetCase { "altClick",
                                                       juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                                           | juce::ModifierKeys::altModifier),
                                                       1 }),
                          CaseName());

TEST (TrimKnob, PlainClickDoesNotReset)
{
    EditorTrimKnob knob;
    knob.setValue (-17.3, juce::dontSendNotification);
    // Read back rather than compared with -17.3, since snapping to the step may give a slightly
    // different double.
    const auto before = knob.getValue();
    knob.mouseDown (mouseEventOn (knob, juce::ModifierKeys::leftButtonModifier, 1));
    EXPECT_EQ (knob.getValue(), before);
}
