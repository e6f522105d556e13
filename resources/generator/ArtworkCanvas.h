#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Pictures are painted in the window's logical pixels and stored at the density of the
// target rectangle: a picture of widthPixels x heightPixels that the plug-ins stretch into
// logicalWidth x logicalHeight.
juce::Image paintArtwork (int widthPixels, int heightPixels, float logicalWidth, float logicalHeight,
                          const std::function<void (juce::Graphics&)>& paintLogical);

bool writePng (const juce::Image& image, const juce::File& file);
