#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Pixel checks on an editor painted off screen at scale 1, against pictures drawn here from the
// embedded artwork.
namespace EditorProbes
{
// Pixels of the area where two pictures differ.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

// Pixels outside the area where two pictures differ.
int differingPixelsOutside (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

// The background with "ON" or "OFF" drawn in the given embedded font, as the caption is meant
// to look.
juce::Image backgroundWithCaption (const juce::Image& background, const char* text, const char* fontData, int fontSize,
                                   juce::Rectangle<int> area);

struct LogoPixels
{
    int orange = 0;
    int grey = 0;
};

// Counted among the pixels where the window differs from its background.
LogoPixels logoPixels (const juce::Image& window, const juce::Image& background, juce::Rectangle<int> logoBounds);

// The colour in the middle column of a meter, `rowsAboveBottom` rows above the bottom of its bounds.
juce::Colour meterPixel (const juce::Image& window, juce::Rectangle<int> meterBounds, int rowsAboveBottom);

inline const juce::Colour meterGreen { 0xFF329731 };
} // namespace EditorProbes
