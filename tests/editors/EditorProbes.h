#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Pixel checks on an editor painted off screen at scale 1, against pictures drawn here from the
// embedded artwork; and the editor's controls, found among its children by their kind.
namespace EditorProbes
{
// The children of a component that are of type T, in the order they were added.
template <typename T>
std::vector<T*> childrenOfType (juce::Component& parent)
{
    std::vector<T*> found;
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<T*> (child))
            found.push_back (typed);
    return found;
}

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
