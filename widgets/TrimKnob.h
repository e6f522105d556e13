#pragma once

#include "TrimmerLookAndFeel.h"

// Rotary trim control shown as a knob face that turns with the value; double-click or
// Alt-click returns it to 0 dB.
class TrimKnob : public juce::Slider
{
public:
    TrimKnob();
    ~TrimKnob() override;

private:
    TrimmerLookAndFeel trimLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrimKnob)
};
