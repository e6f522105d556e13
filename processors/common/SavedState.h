#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The parameter tree saved with the host's project: "VC2!", the text length, the
// XML on one line, and a zero byte.
namespace SavedState
{
void write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destination);

// The XML element of a saved block, or nothing when the block is short, has the wrong
// magic or length, or its text is not well-formed UTF-8 XML.
std::unique_ptr<juce::XmlElement> parse (const void* data, int sizeInBytes);

// Replaces the parameter tree when the block holds a tree of this plug-in (root tag
// compared without regard to case); anything else leaves the parameters as they are.
void read (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes);
} // namespace SavedState
