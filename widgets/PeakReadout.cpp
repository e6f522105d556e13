#include "PeakReadout.h"

#include <cmath>

namespace
{
constexpr double bottomDb = -50.0;
const juce::Colour normalText { 0xFFFFFFFF };
const juce::Colour normalBackground { 0x00FF0000 };
const juce::Colour clipText { 0xFFFF0000 };
const juce::Colour clipBackground = juce::Colour (0xFFFF0000).withAlpha ((juce::uint8) 0x26);
} // namespace

template <typename MeterSource>
PeakReadout<MeterSource>::PeakReadout (MeterSource source) : MeterSource (source)
{
    setColour (juce::TextButton::textColourOnId, normalText);
    onClick = [this] { clearClip(); };
    peakDb = this->meterValue();
    updateText();
    setColour (juce::TextButton::buttonColourId, normalBackground);
    setLookAndFeel (&readoutLookAndFeel);
    startTimer (holdMilliseconds);
}

template <typename MeterSource>
PeakReadout<MeterSource>::~PeakReadout()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

template <typename MeterSource>
void PeakReadout<MeterSource>::updateText()
{
    if (peakDb <= bottomDb)
    {
        setButtonText ("-Inf");
        return;
    }

    if (peakDb >= 0.0)
    {
        setColour (juce::TextButton::textColourOnId, clipText);
        setColour (juce::TextButton::buttonColourId, clipBackground);
    }

    // Nearest tenth, halves upward; the default conversion then drops trailing zeros ("-6", "0").
    const auto tenths = std::floor (peakDb * 10.0 + 0.5) / 10.0;
    setButtonText (juce::String (tenths));
}

template <typename MeterSource>
void PeakReadout<MeterSource>::holdHighestValue()
{
    const auto value = this->meterValue();

    if (value > peakDb)
    {
        peakDb = value;
        updateText();
        stopTimer();
        startTimer (holdMilliseconds);
    }
}

template <typename MeterSource>
void PeakReadout<MeterSource>::timerCallback()
{
    peakDb = this->meterValue();
    updateText();
}

template <typename MeterSource>
void PeakReadout<MeterSource>::clearClip()
{
    setColour (juce::TextButton::textColourOnId, normalText);
    setColour (juce::TextButton::buttonColourId, normalBackground);
}

template class PeakReadout<SingleMeterSource>;
template class PeakReadout<LouderMeterSource>;
