#include "ColourMatchers.h"
#include "MessagePump.h"
#include "Snapshot.h"

#include <LogoComponent.h>

#include <gtest/gtest.h>

namespace
{
const juce::Colour orange { 0xFFE04726 };
const juce::Colour grey { 0xFF808080 };

// A point inside the flat part of the pulse line, left of the pulse.
constexpr float lineX = 4.0f;
constexpr float lineY = 6.5f;

juce::Colour lineColour (LogoComponent& logo)
{
    // Transparent ground: the pixel is the fill colour with its own alpha.
    const auto image = renderComponent (logo, 1.0f);
    return image.getPixelAt ((int) lineX, (int) lineY);
}

// The pixels that carry ink in a picture on a transparent ground.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    juce::Rectangle<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    return ink;
}
} // namespace

TEST (LogoComponent, OutlineFitsFortyOneByThirteen)
{
    LogoComponent logo;
    EXPECT_EQ (logo.getWidth(), 41);
    EXPECT_EQ (logo.getHeight(), 13);

    // Drawn eight times larger, the outline reaches every edge of the component to within a pixel.
    constexpr float scale = 8.0f;
    const auto ink = inkBounds (renderComponent (logo, scale));
    EXPECT_LE (ink.getX(), 1);
    EXPECT_LE (ink.getY(), 1);
    EXPECT_GE (ink.getRight(), (int) (41 * scale) - 1);
    EXPECT_GE (ink.getBottom(), (int) (13 * scale) - 1);
}

TEST (LogoComponent, KeepsItsPositionWhenItSizesItself)
{
    LogoComponent logo;
    logo.setBounds (203, 26, 41, 13);
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (203, 26, 41, 13));
}

TEST (LogoComponent, FreshLogoIsFullOrange)
{
    LogoComponent logo;
    EXPECT_FALSE (logo.isTimerRunning());

    const auto image = renderComponent (logo, 8.0f);
    writeSnapshot (image, "logo_active");
    EXPECT_EQ (lineColour (logo), orange);
    // The line is a pulse, not a bar: above the flat part there is nothing.
    EXPECT_EQ (image.getPixelAt ((int) (lineX * 8.0f), 8).getAlpha(), 0);
}

TEST (LogoComponent, DeactivationIsGreyAtOnce)
{
    LogoComponent logo;
    logo.showActive (false);
    EXPECT_FALSE (logo.isTimerRunning());
    EXPECT_EQ (lineColour (logo), grey);
    writeSnapshot (renderComponent (logo, 8.0f), "logo_inactive");
}

TEST (LogoComponent, FadesInOverTwentyTicksOfThirtyThreeMilliseconds)
{
    LogoComponent logo;
    logo.showActive (false);
    logo.showActive (true);

    EXPECT_TRUE (logo.isTimerRunning());
    EXPECT_EQ (logo.getTimerInterval(), 33);
    EXPECT_EQ (lineColour (logo).getAlpha(), 0);

    // Alpha byte after each tick: the running sum of 0.05 in single precision, scaled to 255.
    float expectedAlpha = 0.0f;

    for (int tick = 1; tick <= 20; ++tick)
    {
        logo.timerCallback();
        expectedAlpha += 0.05f;
        const auto alphaByte = expectedAlpha >= 1.0f ? 255 : juce::roundToInt (expectedAlpha * 255.0f);

        EXPECT_EQ (lineColour (logo).getAlpha(), alphaByte) << "tick " << tick;
        EXPECT_EQ (logo.isTimerRunning(), tick < 20) << "tick " << tick;
    }

    EXPECT_EQ (lineColour (logo), orange);
}

TEST (LogoComponent, DeactivationDuringAFadeStopsItAndReactivationRestartsFromTransparent)
{
    LogoComponent logo;
    logo.showActive (false);
    logo.showActive (true);

    for (int tick = 0; tick < 7; ++tick)
        logo.timerCallback();

    logo.showActive (false);
    EXPECT_FALSE (logo.isTimerRunning());
    EXPECT_EQ (lineColour (logo), grey);

    logo.showActive (true);
    EXPECT_TRUE (logo.isTimerRunning());
    EXPECT_EQ (lineColour (logo).getAlpha(), 0);
}

TEST (LogoComponent, UnchangedStateDoesNothing)
{
    LogoComponent logo;
    logo.showActive (true);
    EXPECT_EQ (lineColour (logo), orange);
    EXPECT_FALSE (logo.isTimerRunning());

    // Halfway through a fade, being told to be active again neither restarts nor stops it.
    logo.showActive (false);
    logo.showActive (true);
    for (int tick = 0; tick < 8; ++tick)
        logo.timerCallback();
    const auto halfway = lineColour (logo);
    ASSERT_EQ (halfway.getAlpha(), juce::roundToInt (0.4f * 255.0f));

    logo.showActive (true);
    EXPECT_EQ (lineColour (logo), halfway);
    EXPECT_TRUE (logo.isTimerRunning());

    // Inactive twice: still grey, nothing restarted.
    logo.showActive (false);
    logo.showActive (false);
    EXPECT_EQ (lineColour (logo), grey);
    EXPECT_FALSE (logo.isTimerRunning());
}

TEST (LogoComponent, FadeRunsOnItsOwnTimerInAboutTwoThirdsOfASecond)
{
    LogoComponent logo;
    logo.showActive (false);
    logo.showActive (true);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! logo.isTimerRunning(); }, 3000));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_EQ (lineColour (logo), orange);
    EXPECT_GE (elapsed, 20 * 33 * 0.9);
}
