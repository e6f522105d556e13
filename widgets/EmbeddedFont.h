#pragma once

#include <juce_graphics/juce_graphics.h>

// A font at the framework's default height on a typeface made from embedded TrueType data.
// Every call creates its own typeface object, as each user keeps its own.
juce::Font makeEmbeddedFont (const char* data, int size);
