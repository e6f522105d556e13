#pragma once

#include <juce_graphics/juce_graphics.h>

// An embedded picture drawn over a whole image of the given size, as an editor or a panel
// paints its artwork.
inline juce::Image stretchedArtwork (const void* pngData, int pngSize, int width, int height,
                                     juce::Image::PixelFormat format = juce::Image::ARGB)
{
    const auto picture = juce::ImageCache::getFromMemory (pngData, pngSize);
    juce::Image image (format, width, height, true);
    juce::Graphics g (image);
    g.drawImage (picture, 0, 0, width, height, 0, 0, picture.getWidth(), picture.getHeight());
    return image;
}
