#include "CaseNames.h"
#include "ColourMatchers.h"
#include "Snapshot.h"

#include <Meters.h>

#include <gtest/gtest.h>

namespace
{
constexpr int meterWidth = 3;
constexpr int meterHeight = 243;
constexpr int probeColumn = 1;
const juce::Colour green { 0xFF329731 };

// The editors' set-up of a meter: linear vertical, no text box.
struct MeterFixture : public testing::Test
{
    MeterFixture()
    {
        meter.setSliderStyle (juce::Slider::LinearVertical);
        meter.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        meter.setSize (meterWidth, meterHeight);
    }

    juce::Image render (double db, const juce::String& snapshotName)
    {
        meter.setValue (db, juce::dontSendNotification);
        auto image = renderStage (meter, meterWidth, meterHeight);
        writeSnapshot (image.rescaled (meterWidth * 8, meterHeight * 2, juce::Graphics::lowResamplingQuality),
                       "meter_" + snapshotName);
        return image;
    }

    Meter meter;
};

juce::Colour gradientAt (float row)
{
    // Green at row 81, red at the 0 dB row (1) of the 243-pixel meter.
    return green.interpolatedWith (juce::Colours::red, (81.0f - row) / 80.0f);
}
} // namespace

TEST_F (MeterFixture, RangeIsMinusFiftyToZeroAndContinuous)
{
    EXPECT_EQ (meter.getMinimum(), -50.0);
    EXPECT_EQ (meter.getMaximum(), 0.0);
    EXPECT_EQ (meter.getInterval(), 0.0);
}

struct EmptyMeterCase
{
    double db;
    const char* name;
};

class EmptyMeter : public MeterFixture, public testing::WithParamInterface<EmptyMeterCase>
{};

TEST_P (EmptyMeter, DrawsNoBarAtAll)
{
    const auto image = render (GetParam().db, GetParam().name);

    for (int y = 0; y < meterHeight; ++y)
        for (int x = 0; x < meterWidth; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), stageColour) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P (BottomOfScale, EmptyMeter,
                          testing::Values (EmptyMeterCase { -60.0, "minus60" }, EmptyMeterCase { -50.0, "minus50" },
                                           EmptyMeterCase { -100.0, "minus100" }, EmptyMeterCase { -50.0001, "justBelow" }),
                          CaseName());

// One row of a meter picture: the expected colour of the probe column at a pixel row.
struct MeterRow
{
    int row;
    juce::Colour expected;
    int tolerance;
};

struct MeterPictureCase
{
    double db;
    const char* name;
    std::vector<MeterRow> rows;
};

class MeterPicture : public MeterFixture, public testing::WithParamInterface<MeterPictureCase>
{};

TEST_P (MeterPicture, MatchesTheBarGeometry)
{
    const auto image = render (GetParam().db, GetParam().name);

    for (const auto& row : GetParam().rows)
        EXPECT_TRUE (coloursNear (image.getPixelAt (probeColumn, row.row), row.expected, row.tolerance)) << "row " << row.row;
}

INSTANTIATE_TEST_SUITE_P (
    Levels, MeterPicture,
    testing::Values (
        // -20 dB sits at row 97.4: a solid green rectangle from row 99.4 down to row 243, nothing above.
        MeterPictureCase { -20.0,
                           "minus20",
                           { { 0, stageColour, 0 },
                             { 97, stageColour, 0 },
                             { 98, stageColour, 0 },
                             { 100, green, 0 },
                             { 160, green, 0 },
                             { 240, green, 0 } } },
        // -10 dB sits at row 49.2: green from row 79 to 242, the gradient from row 48.2 to 82.
        MeterPictureCase { -10.0,
                           "minus10",
                           { { 46, stageColour, 0 },
                             { 47, stageColour, 0 },
                             { 50, gradientAt (50.5f), 4 },
                             { 65, gradientAt (65.5f), 4 },
                             { 78, gradientAt (78.5f), 4 },
                             { 84, green, 0 },
                             { 200, green, 0 },
                             { 240, green, 0 } } },
        // Above full scale the slider clamps to 0 dB: a full bar, red at the top.
        MeterPictureCase {
            6.0, "plus6", { { 3, gradientAt (3.5f), 6 }, { 40, gradientAt (40.5f), 4 }, { 120, green, 0 }, { 240, green, 0 } } }),
    CaseName());

TEST_F (MeterFixture, ClampsLevelsAboveFullScaleToZero)
{
    meter.setValue (6.0, juce::dontSendNotification);
    EXPECT_EQ (meter.getValue(), 0.0);
}
