/*
 * Paints artwork given in logical coordinates into an image of a chosen pixel size, and saves
 * images as PNG.
 */
#include "ArtworkCanvas.h"

juce::Image paintArtwork (int widthPixels, int heightPixels, float logicalWidth, float logicalHeight,
                          const std::function<void (juce::Graphics&)>& paintLogical)
{
    juce::Image image (juce::Image::ARGB, widthPixels, heightPixels, true);
    {
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Each axis scales on its own: 200 pixels over a logical width of 100 doubles x.
        g.addTransform (juce::AffineTransform::scale ((float) widthPixels / logicalWidth, (float) heightPixels / logicalHeight));
        paintLogical (g);
    }
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // The stream would otherwise append to an existing file.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}
