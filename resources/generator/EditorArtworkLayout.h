#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the editors place the controls that a background must frame, in window pixels
// (451 x 588). These are the editors' own bounds: the art is drawn around them.
struct EditorArtworkLayout
{
    juce::Rectangle<float> panel;                   // the lit panel; the rest is surround
    juce::Rectangle<float> leftMeter, rightMeter;   // 3 x 243 meters
    std::vector<juce::Rectangle<float>> knobs;      // 95 x 95 trim knobs
    std::vector<juce::Rectangle<float>> valueBoxes; // the knobs' value boxes, same order
    std::vector<juce::Rectangle<float>> peakReadouts;
    juce::Rectangle<float> toggle;
    juce::String toggleCaption;
    juce::Rectangle<float> onOffText; // where the editor prints ON / OFF

    static EditorArtworkLayout talkback();
    static EditorArtworkLayout sendReceive();
    static EditorArtworkLayout talkbackLink();
};

// The knobs' travel, in the framework's angles (clockwise from twelve o'clock).
namespace KnobTravel
{
constexpr float startAngle = 3.92071f;
constexpr float endAngle = 8.62891f;
constexpr double minimumDb = -30.0;
constexpr double maximumDb = 0.0;
} // namespace KnobTravel

// The meters' scale: value v dB sits at meter row 1 + (-v / 50) * 241.
namespace MeterScale
{
constexpr float firstRow = 1.0f;
constexpr float trackLength = 241.0f;
constexpr float bottomDb = -50.0f;

inline float rowOf (const juce::Rectangle<float>& meter, float db)
{
    return meter.getY() + firstRow + (db / bottomDb) * trackLength;
}
} // namespace MeterScale
