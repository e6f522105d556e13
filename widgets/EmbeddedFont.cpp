/*
 * Turns font data in memory into a font, falling back to a default-constructed one when no
 * typeface results.
 */
#include "EmbeddedFont.h"

juce::Font makeEmbeddedFont (const char* data, int size)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    if (typeface == nullptr)
        return {};

    return juce::Font (typeface);
}
