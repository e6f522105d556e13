#pragma once

#include <EditorLayout.h>

// Colours shared by every picture, so panels, popups and controls read as one product.
namespace ArtworkPalette
{
inline const juce::Colour accent { 0xFFE04726 }; // orange top line and logo
inline const juce::Colour panelTop { 0xFF2A2C31 };
inline const juce::Colour panelBottom { 0xFF1B1C20 };
inline const juce::Colour surroundTop { 0xFF141518 }; // margins around the narrow strip
inline const juce::Colour surroundBottom { 0xFF0B0C0E };
inline const juce::Colour well { 0xFF0B0C0E };     // meter slots, value-box and toggle frames
inline const juce::Colour wellEdge { 0xFF34373D }; // light lower lip of a recessed frame
inline const juce::Colour divider { 0xFF131417 };
inline const juce::Colour dividerLight { 0xFF34363C };
inline const juce::Colour caption = EditorLayout::textColour; // the editors' own text
inline const juce::Colour scaleText { 0x8CFFFFFF };
inline const juce::Colour scaleTick { 0x66FFFFFF };
inline const juce::Colour scaleMinorTick { 0x33FFFFFF };
inline const juce::Colour arcTrack { 0xFF101114 }; // groove under the knob's value arc
inline const juce::Colour buttonGreen { 0xFF2F9E4E };
inline const juce::Colour toggleGreen { 0xFF329731 }; // the meters' green
inline const juce::Colour toggleRed { 0xFFC8372D };
} // namespace ArtworkPalette
