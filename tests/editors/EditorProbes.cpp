/*
 * Counts differing pixels, samples colours and draws reference captions, so that a rendered window
 * can be checked against its artwork. The comparisons use exact colour equality, so reference
 * pictures must match the window in size and scale. Rectangles are in picture pixels, with the
 * right and bottom edges exclusive.
 */
#include "EditorProbes.h"

#include <EmbeddedFont.h>

namespace EditorProbes
{
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    auto count = 0;
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;
    return count;
}

int differingPixelsOutside (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    return differingPixels (a, b, a.getBounds()) - differingPixels (a, b, area);
}

juce::Image backgroundWithCaption (const juce::Image& background, const char* text, const char* fontData, int fontSize,
                                   juce::Rectangle<int> area)
{
    // An Image shares its pixels when copied, so drawing without createCopy would change the
    // caller's background.
    auto picture = background.createCopy();
    juce::Graphics g (picture);
    g.setColour (juce::Colour (0xB2FFFFFF));
    g.setFont (makeEmbeddedFont (fontData, fontSize).withHeight (11.0f));
    g.drawFittedText (text, area, juce::Justification::centred, 1);
    return picture;
}

LogoPixels logoPixels (const juce::Image& window, const juce::Image& background, juce::Rectangle<int> logoBounds)
{
    LogoPixels pixels;
    for (auto y = logoBounds.getY(); y < logoBounds.getBottom(); ++y)
    {
        for (auto x = logoBounds.getX(); x < logoBounds.getRight(); ++x)
        {
            const auto c = window.getPixelAt (x, y);
            if (c == background.getPixelAt (x, y))
                continue;
            const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
            // (230, 120, 40) counts as orange and (160, 155, 150) as grey; a changed pixel with
            // red of 100 or less counts as neither.
            if (r > 150 && r > g + 80 && r > b + 80)
                ++pixels.orange;
            else if (r > 100 && std::abs (r - g) < 12 && std::abs (g - b) < 12)
                ++pixels.grey;
        }
    }
    return pixels;
}

juce::Colour meterPixel (const juce::Image& window, juce::Rectangle<int> meterBounds, int rowsAboveBottom)
{
    // The bottom edge is exclusive: for y 95 and height 243, ten rows above gives 338 - 1 - 10 =
    // 327.
    return window.getPixelAt (meterBounds.getCentreX(), meterBounds.getBottom() - 1 - rowsAboveBottom);
}
} // namespace EditorProbes
