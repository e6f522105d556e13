/*
 * Turns three font files from a folder into JUCE fonts, each read whole into memory first.
 */
#include "ArtworkFonts.h"

namespace
{
bool loadFace (const juce::File& file, juce::Font& font)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return false;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    if (typeface == nullptr)
        return false;

    font = juce::Font (typeface);
    return true;
}
} // namespace

bool ArtworkFonts::load (const juce::File& folder, ArtworkFonts& fonts)
{
    // The && chain stops at the first face that fails, so faces after it keep their previous
    // value.
    return loadFace (folder.getChildFile ("OpenSans-Regular.ttf"), fonts.regular)
           && loadFace (folder.getChildFile ("OpenSans-Light.ttf"), fonts.light)
           && loadFace (folder.getChildFile ("OpenSans-SemiBold.ttf"), fonts.semiBold);
}
