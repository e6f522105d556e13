#pragma once

#include <juce_graphics/juce_graphics.h>

// The three Open Sans faces that the plug-ins embed, read from the folder the build copies them to.
struct ArtworkFonts
{
    juce::Font regular, light, semiBold;

    static bool load (const juce::File& folder, ArtworkFonts& fonts);
};
