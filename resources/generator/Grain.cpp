/*
 * Shifts each pixel by a small random amount, reusing one seed so that repeated runs give the same
 * noise.
 */
#include "Grain.h"

void addGrain (juce::Image& image, float levels)
{
    juce::Random noise (0x6EA1);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            // One offset serves all three channels, which keeps the noise grey; levels of 1.5 give
            // mostly -1, 0 or 1.
            const auto offset = juce::roundToInt ((noise.nextFloat() - 0.5f) * 2.0f * levels);
            const auto shift = [offset] (juce::uint8 channel) { return (juce::uint8) juce::jlimit (0, 255, channel + offset); };
            pixels.setPixelColour (
                x, y,
                juce::Colour (shift (colour.getRed()), shift (colour.getGreen()), shift (colour.getBlue()), colour.getAlpha()));
        }
    }
}
