// The editors draw their controls over the background pictures at fixed window bounds; these
// tests read the pictures (at twice the window's pixels) where those controls sit.

#include "CaseNames.h"
#include "ColourMatchers.h"

#include <BinaryData.h>
#include <EditorLayout.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Rect = juce::Rectangle<float>;
namespace KnobTravel = EditorLayout::KnobTravel;

// A background picture and the window layout it is drawn for.
struct BackgroundCase
{
    const char* name;
    const EditorLayout::Window* layout;
    // The embedded PNG file as encoded bytes, with its length in size. Nothing here is pixels
    // until the fixture decodes it.
    const char* data;
    int size;
};

// Each row pairs a picture with the layout whose bounds are checked against it, so a layout that
// gets moved controls needs its picture redrawn to match.
const BackgroundCase backgroundCases[] = {
    { "talkback", &EditorLayout::talkback, BinaryData::talkbackBackground_png, BinaryData::talkbackBackground_pngSize },
    { "sendReceive", &EditorLayout::sendReceive, BinaryData::sendReceiveBackground_png,
      BinaryData::sendReceiveBackground_pngSize },
    { "talkbackLink", &EditorLayout::talkbackLink, BinaryData::talkbackLinkBackground_png,
      BinaryData::talkbackLinkBackground_pngSize },
};

// The tests name positions in window pixels, as the layout does, and the helpers double them to
// reach the picture. Loops that walk picture pixels directly do the doubling themselves, so check
// which unit a number is in before changing it.
class Background : public testing::TestWithParam<BackgroundCase>
{
protected:
    Background() : image (juce::ImageCache::getFromMemory (GetParam().data, GetParam().size)) {}

    const EditorLayout::Window& layout() const { return *GetParam().layout; }

    // Doubles the window position and rounds down, so x = 10.3 reads picture column 20. With
    // floor, a position just left of the window becomes -1 and not column 0, and getPixelAt
    // returns transparent black outside the picture.
    float lumaAt (float windowX, float windowY) const
    {
        return luminance (image.getPixelAt ((int) std::floor (windowX * 2.0f), (int) std::floor (windowY * 2.0f)));
    }

    // Mean luminance over a window-pixel rectangle.
    float meanLuma (Rect area) const
    {
        float sum = 0.0f;
        int count = 0;

        // The end row and column are excluded: an area from y = 10 to y = 12 reads picture rows 20
        // to 23.
        for (int y = (int) (area.getY() * 2.0f); y < (int) (area.getBottom() * 2.0f); ++y)
            for (int x = (int) (area.getX() * 2.0f); x < (int) (area.getRight() * 2.0f); ++x, ++count)
                sum += luminance (image.getPixelAt (x, y));

        // An area that covers no pixel gives 0 instead of dividing by zero.
        return count > 0 ? sum / (float) count : 0.0f;
    }

    // Picture row (twice the window row) of a level on the meter scale.
    static float artRowOf (const juce::Rectangle<int>& meter, float db)
    {
        // The scale is asked in window pixels and the result is doubled afterwards, so callers can
        // compare it with picture rows directly but must not double it again.
        return 2.0f * EditorLayout::MeterScale::rowOf (meter.toFloat(), db);
    }

    juce::Image image;
};
} // namespace

TEST_P (Background, IsOpaqueEverywhere)
{
    // Every third row and column is read, one pixel in nine, which keeps the check quick. The
    // first pixel that is not fully opaque ends the test.
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
}

TEST_P (Background, MeterSlotsAreDarkWellsUnderTheMeters)
{
    for (const auto& meter : { layout().leftMeter.toFloat(), layout().rightMeter.toFloat() })
    {
        // The mean is taken 2 pixels short of the slot's top and bottom, so its end edges don't
        // count.
        EXPECT_LT (meanLuma (meter.reduced (0.0f, 2.0f)), 20.0f);
        // The same strip moved 14 pixels to the left has to be brighter. The two limits, 20 and
        // 30, make sure that the slot stands out from what is beside it and that the picture isn't
        // just dark all over.
        EXPECT_GT (meanLuma (meter.translated (-14.0f, 0.0f).reduced (0.0f, 2.0f)), 30.0f);
    }
}

TEST_P (Background, ScaleTicksSitOnTheMeterRowsOfTheirLevels)
{
    // Both edges are in picture pixels and bound the gap between the two meters, where the scale
    // is drawn.
    const auto gapLeft = 2.0f * (float) layout().leftMeter.getRight();
    const auto gapRight = 2.0f * (float) layout().rightMeter.getX();

    // Visits 0, 6, 12 and so on up to 42, then steps by 8 to end at 50, the one mark that is not a
    // multiple of 6.
    for (int db = 0; db <= 50; db += (db == 42 ? 8 : 6))
    {
        const auto row = artRowOf (layout().leftMeter, (float) -db);

        // The brightest picture row near the level, over the gap next to each meter, is the tick.
        for (const auto& [from, to] :
             { std::pair { gapLeft + 8.0f, gapLeft + 20.0f }, std::pair { gapRight - 20.0f, gapRight - 8.0f } })
        {
            int brightestRow = -1;
            // Starts below any possible sum, so the first row is taken even if it is black and
            // brightestRow always ends up a row that was searched.
            float brightest = -1.0f;

            // Searches 17 picture rows around the expected one. Each row is summed over 12
            // columns, so a line across the strip wins over a single bright pixel.
            for (int y = (int) row - 8; y <= (int) row + 8; ++y)
            {
                float sum = 0.0f;

                for (int x = (int) from; x < (int) to; ++x)
                    sum += luminance (image.getPixelAt (x, y));

                // With equal sums the upper row is kept, so a tick two equally bright rows thick
                // is reported at its upper row.
                if (sum > brightest)
                {
                    brightest = sum;
                    brightestRow = y;
                }
            }

            // The tolerance is in picture rows: 1.5 of them are 0.75 of a window pixel.
            EXPECT_NEAR ((float) brightestRow, row, 1.5f) << db << " dB";
        }
    }
}

TEST_P (Background, ScaleLabelsAreCentredOnTheirRowsBetweenTheMeters)
{
    const auto left = layout().leftMeter.toFloat();
    // Midway between the facing edges of the meters, in window pixels. It is doubled where the
    // columns are chosen.
    const auto centreX = left.getRight() + ((float) layout().rightMeter.getX() - left.getRight()) * 0.5f;

    for (int db = 0; db <= 50; db += (db == 42 ? 8 : 6))
    {
        const auto row = artRowOf (layout().leftMeter, (float) -db);
        float weightedRows = 0.0f, weight = 0.0f;

        // A square of 29 by 29 picture pixels around the expected centre. It has to hold the whole
        // label, because ink cut off on one side would shift the centre that is computed.
        for (int y = (int) row - 14; y <= (int) row + 14; ++y)
            for (int x = (int) (2.0f * centreX) - 14; x <= (int) (2.0f * centreX) + 14; ++x)
            {
                // Taking off 60 gives the background no weight: luminance 200 counts as 140,
                // luminance 50 as 0. Otherwise the many background pixels would pull the centre
                // towards the middle of the square and hide a misplaced label.
                const auto ink = juce::jmax (0.0f, luminance (image.getPixelAt (x, y)) - 60.0f);
                // Half a row is added because a pixel's centre lies there. Equal ink in rows 100
                // and 103 gives a centre of 102.
                weightedRows += ink * ((float) y + 0.5f);
                weight += ink;
            }

        // Has to come before the division below, which would have a zero divisor if no ink was
        // found.
        ASSERT_GT (weight, 0.0f) << "no label at " << db << " dB";
        EXPECT_NEAR (weightedRows / weight, row, 2.0f) << db << " dB";
    }
}

TEST_P (Background, KnobScaleMarksFollowTheKnobsTravel)
{
    for (const auto& trim : layout().trims)
    {
        const auto knob = trim.knob.toFloat();
        const auto centre = knob.getCentre();
        // Walks outwards from 45 to 64 window pixels and keeps the brightest value, so a mark
        // counts wherever it lies on that stretch. A step of 0.5 is one picture pixel, small
        // enough not to jump over a short mark. Angles run clockwise from the top, as JUCE
        // measures them for rotary sliders.
        const auto inkAlongRay = [&] (float angle) {
            float brightest = 0.0f;

            for (float radius = 45.0f; radius <= 64.0f; radius += 0.5f)
            {
                const auto p = centre.getPointOnCircumference (radius, angle);
                brightest = juce::jmax (brightest, lumaAt (p.x, p.y));
            }

            return brightest;
        };

        // The panel's own brightness, read just left of the knob. The limits below are relative to
        // it, so they still hold if the whole panel is drawn lighter or darker.
        const auto panel = lumaAt (knob.getX() - 20.0f, knob.getY());

        // Both ends and the middle of the travel are checked, so a scale that is rotated or has
        // the wrong span fails at one of them at least.
        for (const auto angle :
             { KnobTravel::startAngle, (KnobTravel::startAngle + KnobTravel::endAngle) * 0.5f, KnobTravel::endAngle })
            EXPECT_GT (inkAlongRay (angle), panel + 60.0f) << "no mark at angle " << angle;

        // Straight down, outside the travel, there is no mark.
        EXPECT_LT (inkAlongRay (juce::MathConstants<float>::pi), panel + 25.0f);
    }
}

TEST_P (Background, ValueBoxesAndToggleSitInDarkFrames)
{
    // The insets, 2 pixels here and 3 for the toggle, keep the outermost pixels of each box out of
    // the mean.
    for (const auto& trim : layout().trims)
        EXPECT_LT (meanLuma (trim.valueBox.toFloat().reduced (2.0f)), 20.0f);

    EXPECT_LT (meanLuma (layout().toggle.toFloat().reduced (3.0f)), 20.0f);
}

TEST_P (Background, ToggleCaptionEndsJustBeforeTheOnOffText)
{
    const auto onOff = layout().onOffText.toFloat();
    // The starting values lie beyond any real coordinate, so the first ink pixel replaces all
    // three.
    int rightmostInk = -1, topInk = 100000, bottomInk = -1;

    // The search goes 2 window pixels above and below the text box, so a caption that is off the
    // line is found and fails the checks below. It also runs on to the right edge of the box, so a
    // caption reaching into the ON / OFF text is noticed.
    for (int y = (int) (onOff.getY() * 2.0f) - 4; y < (int) (onOff.getBottom() * 2.0f) + 4; ++y)
        for (int x = (int) ((onOff.getX() - 90.0f) * 2.0f); x < (int) (onOff.getRight() * 2.0f); ++x)
            if (luminance (image.getPixelAt (x, y)) > 110.0f)
            {
                rightmostInk = juce::jmax (rightmostInk, x);
                topInk = juce::jmin (topInk, y);
                bottomInk = juce::jmax (bottomInk, y);
            }

    // Stops here if nothing was found, since the comparisons below would otherwise be made with
    // the starting values.
    ASSERT_GE (rightmostInk, 0) << "no caption";
    EXPECT_LT ((float) rightmostInk / 2.0f, onOff.getX());
    // Together with the line above this leaves a gap of less than 6 window pixels. With the text
    // at x = 300, the last ink must lie in picture columns 589 to 599.
    EXPECT_GT ((float) rightmostInk / 2.0f, onOff.getX() - 6.0f);

    // Capitals of the same face and height as the editor's ON / OFF, so on its text line.
    EXPECT_GE ((float) topInk / 2.0f, onOff.getY());
    EXPECT_LE ((float) bottomInk / 2.0f, onOff.getBottom());
}

TEST_P (Background, PanelIsLitAndTheSurroundDark)
{
    // The brightness samples are squares of 8 window pixels at a fixed height of 420. Anything
    // drawn there later would change these readings.
    const auto panel = layout().panel.toFloat();
    const auto panelLuma = meanLuma ({ panel.getX() + 4.0f, 420.0f, 8.0f, 8.0f });
    EXPECT_GT (panelLuma, 28.0f);

    // A panel that starts at the window's left edge has no surround beside it to compare with.
    if (panel.getX() > 0.0f)
    {
        // The two squares mirror each other, each covering the stretch from 32 to 40 pixels
        // outside the panel. They are measured against the panel's own brightness, not a fixed
        // limit.
        EXPECT_LT (meanLuma ({ panel.getX() - 40.0f, 420.0f, 8.0f, 8.0f }), panelLuma - 10.0f);
        EXPECT_LT (meanLuma ({ panel.getRight() + 32.0f, 420.0f, 8.0f, 8.0f }), panelLuma - 10.0f);
    }

    // Thin orange line along the top of the panel.
    const auto top = image.getPixelAt ((int) (panel.getCentreX() * 2.0f), 1);
    // Picture row 1 still belongs to the window's top row. Red has to be high and green low, so a
    // white or grey highlight would not pass as the line.
    EXPECT_GT (top.getRed(), 200);
    EXPECT_LT (top.getGreen(), 100);
}

INSTANTIATE_TEST_SUITE_P (Editors, Background, testing::ValuesIn (backgroundCases), CaseName());

namespace
{
// A popup picture and the panel layout it is drawn for.
struct PopupCase
{
    const char* name;
    const char* data;
    int size;
    // Gives the panel's width and the button and message bounds. The height is the window's for
    // both popups.
    const EditorLayout::Popup* layout;
};

const PopupCase popupCases[] = {
    { "wide", BinaryData::connectionFailedWide_png, BinaryData::connectionFailedWide_pngSize, &EditorLayout::widePopup },
    { "narrow", BinaryData::connectionFailedNarrow_png, BinaryData::connectionFailedNarrow_pngSize, &EditorLayout::narrowPopup },
};

class PopupPicture : public testing::TestWithParam<PopupCase>
{
protected:
    PopupPicture() : image (juce::ImageCache::getFromMemory (GetParam().data, GetParam().size)) {}

    float panelWidth() const { return (float) GetParam().layout->width; }

    // The panel stretches the picture over its own bounds.
    juce::Colour panelPixel (float x, float y) const
    {
        // Scales each axis by the picture's real size, so unlike the backgrounds a popup picture
        // need not have exactly twice the panel's pixels. If the picture is 600 wide and the panel
        // 300, x = 10 reads column 20.
        return image.getPixelAt ((int) (x * (float) image.getWidth() / panelWidth()),
                                 (int) (y * (float) image.getHeight() / (float) EditorLayout::windowHeight));
    }

    juce::Image image;
};
} // namespace

TEST_P (PopupPicture, ShowsAGreenButtonUnderTheLinkButton)
{
    // Four points just inside the edges have to be green and one point 6 pixels to the left must
    // not be. Read together, they place the drawn button's left edge between 6 pixels outside and
    // 4 pixels inside the clickable bounds.
    const auto button = GetParam().layout->linkButton.toFloat();

    for (const auto& [x, y] :
         { std::pair { button.getX() + 4.0f, button.getCentreY() }, std::pair { button.getRight() - 4.0f, button.getCentreY() },
           std::pair { button.getCentreX(), button.getY() + 3.0f },
           std::pair { button.getCentreX(), button.getBottom() - 3.0f } })
    {
        const auto c = panelPixel (x, y);
        // Green is compared with red rather than with a fixed value, so a bright but neutral pixel
        // is not taken for the button.
        EXPECT_GT (c.getGreen(), c.getRed() + 40) << x << ", " << y;
    }

    const auto outside = panelPixel (button.getX() - 6.0f, button.getCentreY());
    EXPECT_LT (outside.getGreen(), outside.getRed() + 20);
}

TEST_P (PopupPicture, LeavesTheMessageFieldEmptyAndDark)
{
    const auto text = GetParam().layout->messageArea.toFloat();

    // The columns end at the right edge of the area or 8 pixels before the panel's edge, whichever
    // comes first, so a border there is not read as leftover text.
    for (float y = text.getY(); y < text.getBottom(); y += 3.0f)
        for (float x = text.getX() + 2.0f; x < juce::jmin (text.getRight(), panelWidth() - 8.0f); x += 3.0f)
            ASSERT_LT (luminance (panelPixel (x, y)), 24.0f) << x << ", " << y;
}

TEST_P (PopupPicture, CarriesAHeadingAboveTheMessageAndCoversWhatIsBeneath)
{
    int inkPixels = 0;

    // Samples one point for each panel pixel, so the count below is an area in panel pixels
    // whatever size the picture has.
    for (float y = 120.0f; y < 192.0f; y += 1.0f)
        for (float x = 8.0f; x < panelWidth() - 8.0f; x += 1.0f)
            inkPixels += luminance (panelPixel (x, y)) > 120.0f ? 1 : 0;

    EXPECT_GT (inkPixels, 100);

    // The picture must be opaque to hide the editor it is laid over.
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 255);
}

INSTANTIATE_TEST_SUITE_P (Layouts, PopupPicture, testing::ValuesIn (popupCases), CaseName());

TEST (KnobFacePicture, StaysInsideTheValueArcOnATransparentGround)
{
    const auto face = juce::ImageCache::getFromMemory (BinaryData::knobFace_png, BinaryData::knobFace_pngSize);

    // Drawn at 89 of its 144 pixels inside a 95-pixel knob, whose arc runs at radius 43.5:
    // nothing of the face may reach the arc.
    const auto arcInFacePixels = 43.5f * 144.0f / 89.0f;

    // The limit comes to 43.5 * 144 / 89, about 70.4 face pixels, and 2 less as a margin.
    // Distances run from (72, 72) to pixel centres: pixel (0, 72) is 71.5 away and must be fully
    // transparent, while the nub at (72, 10) is 61.5 away and may be drawn.
    for (int y = 0; y < face.getHeight(); ++y)
        for (int x = 0; x < face.getWidth(); ++x)
            if (std::hypot ((float) x + 0.5f - 72.0f, (float) y + 0.5f - 72.0f) > arcInFacePixels - 2.0f)
            {
                ASSERT_EQ (face.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
            }

    // Pointer nub at the top, red dot in the centre.
    EXPECT_GT (luminance (face.getPixelAt (72, 10)), 90.0f);
    EXPECT_EQ (face.getPixelAt (72, 10).getAlpha(), 255);
    const auto dot = face.getPixelAt (72, 72);
    EXPECT_GT (dot.getRed(), 180);
    EXPECT_LT (dot.getGreen(), 100);
}

TEST (KnobShadowPicture, IsASoftDarkDisc)
{
    const auto shadow = juce::ImageCache::getFromMemory (BinaryData::knobShadow_png, BinaryData::knobShadow_pngSize);
    // Dark and mostly opaque at (85, 85), fully transparent in the corner, so no square outline
    // shows around the knob.
    EXPECT_GT (shadow.getPixelAt (85, 85).getAlpha(), 150);
    EXPECT_LT (luminance (shadow.getPixelAt (85, 85)), 10.0f);
    EXPECT_EQ (shadow.getPixelAt (0, 0).getAlpha(), 0);
    // Both points are in one column, and the one nearer the top edge must be fainter. A picture
    // filled evenly would fail here.
    EXPECT_LT (shadow.getPixelAt (85, 2).getAlpha(), shadow.getPixelAt (85, 40).getAlpha());
}
