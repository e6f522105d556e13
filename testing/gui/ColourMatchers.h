/*
 * Compares colours channel by channel as a GoogleTest result that names both on failure, and
 * reduces a colour to one brightness figure.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Opaque-colour comparison with a per-channel tolerance (anti-aliasing and gradient tables).
inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // The limit is inclusive: with tolerance 2, 100 against 102 passes and 100 against 103 fails.
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true).toStdString() << " is not within " << tolerance
                                         << " of " << expected.toDisplayString (true).toStdString();
}

// Weights the channels as stored, without undoing gamma, and ignores alpha; pure green gives
// 0.7152 * 255, about 182.4.
inline float luminance (juce::Colour c)
{
    return 0.2126f * (float) c.getRed() + 0.7152f * (float) c.getGreen() + 0.0722f * (float) c.getBlue();
}
