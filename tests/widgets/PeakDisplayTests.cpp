/*
 * Checks the peak readouts, buttons that show the highest level of one or two meters and turn red
 * when it reaches 0 dB. Tests set a meter silently, then call holdHighestValue(), which accepts
 * only a higher value, or timerCallback(), which ends the hold period and takes the current value.
 * Direct calls keep those checks independent of the clock, while real clicks and the real timer
 * need the message loop. The text follows the hold but the red look lasts until a click, so the
 * two are checked separately.
 */
#include "ColourMatchers.h"
#include "MessagePump.h"
#include "Snapshot.h"

#include <PeakDisplay.h>

#include <gtest/gtest.h>

namespace
{
constexpr int readoutWidth = 54;
constexpr int readoutHeight = 28;
const juce::Colour white { 0xFFFFFFFF };
const juce::Colour red { 0xFFFF0000 };
// Red with zero alpha, not just any transparent colour: the tests compare all four channels.
const juce::Colour invisible { 0x00FF0000 };
// The same red at alpha 0x26, which is 38 of 255 or about 15 per cent.
const juce::Colour clipBackground { 0x26FF0000 };

juce::Colour textColour (const juce::Button& b)
{
    return b.findColour (juce::TextButton::textColourOnId);
}

juce::Colour backgroundColour (const juce::Button& b)
{
    return b.findColour (juce::TextButton::buttonColourId);
}

// A meter set up as the editors do, at the value they start from before creating the readout.
struct PreparedMeter : public Meter
{
    explicit PreparedMeter (double startDb)
    {
        setSliderStyle (juce::Slider::LinearVertical);
        setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        setValue (startDb, juce::dontSendNotification);
    }
};

struct MonoFixture : public testing::Test
{
    // The meter is set without notification, so it is the explicit call that brings the new value
    // to the readout.
    void feed (double db)
    {
        meter.setValue (db, juce::dontSendNotification);
        readout.holdHighestValue();
    }

    // Must be declared before the readout, which reads it on construction. The scale ends at -50,
    // so the starting -60.0 is held as -50.0 and shown as "-Inf".
    PreparedMeter meter { -60.0 };
    PeakDisplayMono readout { meter };
};

int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += predicate (image.getPixelAt (x, y)) ? 1 : 0;

    return count;
}
} // namespace

TEST_F (MonoFixture, StartsFromItsMeterWithTheNormalLookAndAThreeSecondHold)
{
    EXPECT_EQ (readout.getButtonText(), "-Inf");
    EXPECT_EQ (textColour (readout), white);
    EXPECT_EQ (backgroundColour (readout), invisible);
    EXPECT_TRUE (readout.isTimerRunning());
    EXPECT_EQ (readout.getTimerInterval(), 3000);
    EXPECT_NE (dynamic_cast<PeakDisplayLookAndFeel*> (&readout.getLookAndFeel()), nullptr);
}

struct ReadoutTextCase
{
    double peakDb;
    const char* text;
    bool clip;
};

class ReadoutText : public MonoFixture, public testing::WithParamInterface<ReadoutTextCase>
{};

TEST_P (ReadoutText, ShowsTheHeldValueRoundedToATenth)
{
    // The end of a hold period takes the meter's value, whatever it is.
    meter.setValue (GetParam().peakDb, juce::dontSendNotification);
    readout.timerCallback();

    EXPECT_EQ (readout.getButtonText(), juce::String (GetParam().text));
    EXPECT_EQ (textColour (readout), GetParam().clip ? red : white);
    EXPECT_EQ (backgroundColour (readout), GetParam().clip ? clipBackground : invisible);
}

// Whole numbers drop their decimal, and the tie at -0.05 goes to "0". Both special cases depend on
// the value before rounding: -49.96 shows "-50" and not "-Inf", and -0.04 shows "0" without
// turning red.
INSTANTIATE_TEST_SUITE_P (Values, ReadoutText,
                          testing::Values (ReadoutTextCase { -12.34, "-12.3", false }, ReadoutTextCase { -12.0, "-12", false },
                                           ReadoutTextCase { -6.0, "-6", false }, ReadoutTextCase { -0.06, "-0.1", false },
                                           ReadoutTextCase { -0.04, "0", false }, ReadoutTextCase { -0.05, "0", false },
                                           ReadoutTextCase { -50.0, "-Inf", false }, ReadoutTextCase { -100.0, "-Inf", false },
                                           ReadoutTextCase { -49.96, "-50", false }, ReadoutTextCase { -49.94, "-49.9", false },
                                           ReadoutTextCase { 0.0, "0", true }));

TEST_F (MonoFixture, FeedWithoutDeviceShowsMinusInf)
{
    // The meter limits -100.0 to -50.0, which equals the value held since construction, so the
    // text stays as it was.
    feed (-100.0);
    EXPECT_EQ (meter.getValue(), -50.0);
    EXPECT_EQ (readout.getButtonText(), "-Inf");
}

TEST_F (MonoFixture, ClipLatchesAtZeroAndStaysUntilClicked)
{
    feed (0.0);
    EXPECT_EQ (readout.getButtonText(), "0");
    EXPECT_EQ (textColour (readout), red);
    EXPECT_EQ (backgroundColour (readout), clipBackground);

    const auto clipped = renderStage (readout, readoutWidth, readoutHeight, 2.0f);
    writeSnapshot (clipped, "peak_clip");
    // The background is translucent, so the expected pixel is its blend with the stage; the
    // tolerance of 1 allows for rounding.
    EXPECT_TRUE (coloursNear (pixelAt (clipped, 3.0f, 14.0f, 2.0f), stageColour.overlaidWith (clipBackground), 1));
    EXPECT_GT (countPixels (clipped, [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 80; }), 20);

    // The level falls: the text follows the hold rule but stays red.
    meter.setValue (-20.0, juce::dontSendNotification);
    // Ends the hold period, because holdHighestValue() would ignore -20 while 0 is held.
    readout.timerCallback();
    EXPECT_EQ (readout.getButtonText(), "-20");
    EXPECT_EQ (textColour (readout), red);

    // A triggered click is delivered through the message loop, so the colours change only once
    // messages are pumped.
    readout.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return textColour (readout) == white; }, 2000));
    EXPECT_EQ (backgroundColour (readout), invisible);
    // The click clears the colours and leaves the held value alone.
    EXPECT_EQ (readout.getButtonText(), "-20");

    const auto cleared = renderStage (readout, readoutWidth, readoutHeight, 2.0f);
    writeSnapshot (cleared, "peak_cleared");
    EXPECT_EQ (pixelAt (cleared, 3.0f, 14.0f, 2.0f), stageColour);
    EXPECT_EQ (countPixels (cleared, [] (juce::Colour c) { return c.getRed() > c.getGreen() + 40; }), 0);
    EXPECT_GT (countPixels (cleared, [] (juce::Colour c) { return luminance (c) > 200.0f; }), 20);
}

TEST_F (MonoFixture, ClickWhileStillAtZeroClearsAtOnceAndRelatchesAtTheNextRefresh)
{
    feed (0.0);
    readout.triggerClick();
    // The wait is limited to 2000 ms, less than the 3000 ms hold period that feed() has just
    // restarted, so the hold timer should not turn the readout red again before the white is seen.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return textColour (readout) == white; }, 2000));

    readout.timerCallback();
    EXPECT_EQ (textColour (readout), red);
    EXPECT_EQ (backgroundColour (readout), clipBackground);
}

TEST_F (MonoFixture, HoldsTheHighestValueUntilTheHoldPeriodEnds)
{
    struct Step
    {
        double meterDb;
        bool holdPeriodEnds;
        const char* text;
    };

    // Each step builds on the value held after the one before, so their order matters: the last
    // -10 shows at once because the hold had already dropped to -40.
    const Step steps[] = {
        { -20.0, false, "-20" },                         // a new highest value shows at once
        { -30.0, false, "-20" },                         // a lower one is held back
        { -25.0, false, "-20" }, { -30.0, true, "-30" }, // the hold period ends: the current value, whatever it is
        { -40.0, true, "-40" },  { -10.0, false, "-10" },
    };

    for (const auto& step : steps)
    {
        meter.setValue (step.meterDb, juce::dontSendNotification);

        if (step.holdPeriodEnds)
            readout.timerCallback();
        else
            readout.holdHighestValue();

        EXPECT_EQ (readout.getButtonText(), juce::String (step.text)) << "meter at " << step.meterDb;
    }
}

TEST_F (MonoFixture, ANewHighestValueRestartsTheHoldPeriodAndALowerOneDoesNot)
{
    feed (-20.0);
    // With the timer stopped by hand, a running timer later on proves that the readout itself
    // restarted it.
    readout.stopTimer();

    feed (-30.0);
    EXPECT_FALSE (readout.isTimerRunning());

    feed (-20.0);
    EXPECT_FALSE (readout.isTimerRunning()) << "an equal value is not a new highest";

    feed (-12.0);
    EXPECT_TRUE (readout.isTimerRunning());
    EXPECT_EQ (readout.getTimerInterval(), 3000);
}

TEST_F (MonoFixture, HoldTimerTakesTheCurrentValueAfterThreeSeconds)
{
    feed (-10.0);
    meter.setValue (-40.0, juce::dontSendNotification);

    // Still inside the hold period that the feed restarted. The 1500 ms wait below then reaches to
    // 4000 ms, a second beyond its end.
    pumpMessagesFor (2500);
    EXPECT_EQ (readout.getButtonText(), "-10");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return readout.getButtonText() == "-40"; }, 1500));
}

TEST_F (MonoFixture, LooksTheSameWhenHoveredOrPressed)
{
    feed (-12.0);
    const auto normal = renderStage (readout, readoutWidth, readoutHeight);

    // Sets the pressed state without sending a click, so only the drawing can differ from the
    // first picture.
    readout.setState (juce::Button::buttonDown);
    const auto pressed = renderStage (readout, readoutWidth, readoutHeight);
    writeSnapshot (pressed, "peak_pressed");

    for (int y = 0; y < readoutHeight; ++y)
        for (int x = 0; x < readoutWidth; ++x)
            ASSERT_EQ (normal.getPixelAt (x, y), pressed.getPixelAt (x, y));
}

struct LouderCase
{
    double first, second;
    const char* text;
};

class TwoMeterReadout : public testing::TestWithParam<LouderCase>
{};

TEST_P (TwoMeterReadout, FollowsTheLouderMeter)
{
    PreparedMeter first { -50.0 }, second { -50.0 };
    PeakDisplay readout (first, second);

    first.setValue (GetParam().first, juce::dontSendNotification);
    second.setValue (GetParam().second, juce::dontSendNotification);
    readout.holdHighestValue();

    EXPECT_EQ (readout.getButtonText(), juce::String (GetParam().text));
}

// Swapped pairs show that the order of the meters does not matter. Levels are limited before they
// are compared: 3.0 becomes 0.0 and shows "0", while two meters at -100.0 both stand at -50.0 and
// show "-Inf".
INSTANTIATE_TEST_SUITE_P (Pairs, TwoMeterReadout,
                          testing::Values (LouderCase { -12.0, -20.0, "-12" }, LouderCase { -20.0, -12.0, "-12" },
                                           LouderCase { -7.5, -7.5, "-7.5" }, LouderCase { -100.0, -100.0, "-Inf" },
                                           LouderCase { -60.0, -33.3, "-33.3" }, LouderCase { -3.0, 3.0, "0" }));
