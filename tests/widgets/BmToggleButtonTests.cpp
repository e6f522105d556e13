/*
 * Judges the toggle button by its rendered pixels: the balance of green and red tells its state,
 * the column of the light knob tells its side, and probes near the edges show that the picture
 * fills the bounds. Further tests cover the initial state, hovering, clicks sent through the
 * message loop and the sharing of image data between look-and-feel objects.
 */
#include "CaseNames.h"
#include "ColourMatchers.h"
#include "MessagePump.h"
#include "Snapshot.h"

#include <BmToggleButton.h>

#include <gtest/gtest.h>

namespace
{
struct ColourBalance
{
    double red = 0, green = 0;
};

// Adds up the channels over the whole image, so only the comparison of the two sums has a meaning,
// not their size.
ColourBalance balanceOf (const juce::Image& image)
{
    ColourBalance balance;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            balance.red += c.getRed();
            balance.green += c.getGreen();
        }

    return balance;
}

// Column of the toggle's round knob: the middle of the light pixels along the middle row.
float knobColumn (const juce::Image& image)
{
    const auto row = image.getHeight() / 2;
    float sum = 0.0f;
    int count = 0;

    for (int x = 0; x < image.getWidth(); ++x)
        if (luminance (image.getPixelAt (x, row)) > 180.0f)
        {
            sum += (float) x;
            ++count;
        }

    // The result is in image pixels, not component units: light pixels in columns 30 to 40 give
    // 35. With no light pixel it is -1, which the caller must rule out before comparing sides.
    return count > 0 ? sum / (float) count : -1.0f;
}

struct ToggleCase
{
    const char* name;
    bool on;
    int width, height;
};

class TogglePicture : public testing::TestWithParam<ToggleCase>
{
protected:
    BmToggleButton toggle;
};
} // namespace

// The rendering is at twice the size, so a width of 23 gives an image 46 pixels wide and the knob
// is compared with column 23. The probes take component units and the scale.
TEST_P (TogglePicture, FillsItsBoundsWithThePictureOfItsState)
{
    const auto [name, on, width, height] = GetParam();
    toggle.setToggleState (on, juce::dontSendNotification);
    const auto image = renderStage (toggle, width, height, 2.0f);
    writeSnapshot (image, juce::String ("toggle_") + name);

    const auto balance = balanceOf (image);
    EXPECT_EQ (balance.green > balance.red, on);

    // Knob at the right when on, at the left when off.
    const auto knob = knobColumn (image);
    ASSERT_GE (knob, 0.0f);
    EXPECT_EQ (knob > (float) image.getWidth() * 0.5f, on);

    // Stretched, never letterboxed: the pill reaches both ends and both edges of the bounds.
    const auto midRow = (float) height * 0.5f;
    const auto midColumn = (float) width * 0.5f;
    // The picture's own shape is 23 by 14. If that were kept, the 92 by 14 case would leave 69
    // columns of bare stage, and the 23 by 40 case 26 rows, and these probes would hit the stage
    // colour.
    EXPECT_NE (pixelAt (image, 1.0f, midRow, 2.0f), stageColour);
    EXPECT_NE (pixelAt (image, (float) width - 1.5f, midRow, 2.0f), stageColour);
    EXPECT_NE (pixelAt (image, midColumn, 1.0f, 2.0f), stageColour);
    EXPECT_NE (pixelAt (image, midColumn, (float) height - 1.5f, 2.0f), stageColour);
}

INSTANTIATE_TEST_SUITE_P (States, TogglePicture,
                          testing::Values (ToggleCase { "off_editor", false, 23, 14 }, ToggleCase { "on_editor", true, 23, 14 },
                                           ToggleCase { "off_wide", false, 92, 14 }, ToggleCase { "on_tall", true, 23, 40 }),
                          CaseName());

TEST (BmToggleButton, StartsOffAndShowsNoTextNorHoverChange)
{
    BmToggleButton toggle;
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_TRUE (toggle.getButtonText().isEmpty());

    const auto normal = renderStage (toggle, 23, 14);
    toggle.setState (juce::Button::buttonOver);
    const auto hovered = renderStage (toggle, 23, 14);

    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ (normal.getPixelAt (x, y), hovered.getPixelAt (x, y));
}

// triggerClick() only posts a message, so the state changes once the message loop runs. The second
// click waits for the first to arrive, otherwise the two could not be told apart.
TEST (BmToggleButton, ClickFlipsTheState)
{
    BmToggleButton toggle;
    toggle.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return toggle.getToggleState(); }, 2000));

    toggle.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! toggle.getToggleState(); }, 2000));
}

// Equal pixel data pointers mean that both objects use one decoded image instead of a copy each.
// The picture is 46 by 28, twice the editor's 23 by 14.
TEST (BmToggleButton, PicturesAreSharedThroughTheImageCache)
{
    BmToggleButtonLookAndFeel first, second;
    EXPECT_EQ (first.imageFor (true).getPixelData(), second.imageFor (true).getPixelData());
    EXPECT_EQ (first.imageFor (false).getPixelData(), second.imageFor (false).getPixelData());
    EXPECT_EQ (first.imageFor (true).getBounds(), juce::Rectangle<int> (46, 28));
}
