/*
 * Holds the highest level of two meters and shows it as button text. holdHighestValue() raises the
 * peak between timer ticks, while each tick replaces it with the current level, so it can fall
 * only there. The clip colours live apart from the peak, and a click resets them alone.
 */
#include "PeakReadout.h"

#include <EditorLayout.h>

#include <cmath>

namespace
{
constexpr double bottomDb = EditorLayout::MeterScale::bottomDb;
const juce::Colour normalText { 0xFFFFFFFF };
const juce::Colour normalBackground { 0x00FF0000 };
const juce::Colour clipText { 0xFFFF0000 };
// Alpha 0x26 is 38 of 255, a red tint of about 15 percent; the normal background has alpha 0 and
// is invisible.
const juce::Colour clipBackground = juce::Colour (0xFFFF0000).withAlpha ((juce::uint8) 0x26);
} // namespace

PeakReadout::PeakReadout (Meter& firstMeterToWatch, Meter& secondMeterToWatch)
    : firstMeter (firstMeterToWatch)
    , secondMeter (secondMeterToWatch)
{
    setColour (juce::TextButton::textColourOnId, normalText);
    onClick = [this] { clearClip(); };
    peakDb = meterValue();
    updateText();
    setColour (juce::TextButton::buttonColourId, normalBackground);
    setLookAndFeel (&readoutLookAndFeel);
    startTimer (holdMilliseconds);
}

PeakReadout::~PeakReadout()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

void PeakReadout::updateText()
{
    if (peakDb <= bottomDb)
    {
        setButtonText ("-Inf");
        return;
    }

    // The unrounded peak is tested: -0.04 dB reads "0" without the clip look. No branch here
    // restores the normal colours, which is what latches it.
    if (peakDb >= 0.0)
    {
        setColour (juce::TextButton::textColourOnId, clipText);
        setColour (juce::TextButton::buttonColourId, clipBackground);
    }

    // Nearest tenth, halves upward; the default conversion then drops trailing zeros ("-6", "0").
    const auto tenths = std::floor (peakDb * 10.0 + 0.5) / 10.0;
    // For example, -6.25 becomes floor (-62.0) / 10 and reads "-6.2".
    setButtonText (juce::String (tenths));
}

void PeakReadout::holdHighestValue()
{
    const auto value = meterValue();

    // An equal value doesn't prolong the hold.
    if (value > peakDb)
    {
        peakDb = value;
        updateText();
        // Restarting the timer gives the new peak its full 3 seconds.
        stopTimer();
        startTimer (holdMilliseconds);
    }
}

void PeakReadout::timerCallback()
{
    peakDb = meterValue();
    updateText();
}

void PeakReadout::clearClip()
{
    // The peak stays as it is, so a later text update with it still at 0 dB or above turns the
    // readout red again.
    setColour (juce::TextButton::textColourOnId, normalText);
    setColour (juce::TextButton::buttonColourId, normalBackground);
}

double PeakReadout::meterValue() const
{
    const auto first = firstMeter.getValue();
    const auto second = secondMeter.getValue();
    return first > second ? first : second;
}
