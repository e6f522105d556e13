#pragma once

#include "MouseEvents.h"

#include <TrimKnob.h>

// A knob set up as the editors do: the knob's travel, double-click to 0 dB, and the range and
// step that the trim parameter's attachment gives it.
struct EditorTrimKnob : public TrimKnob
{
    static constexpr float startAngle = 3.92071f;
    static constexpr float endAngle = 8.62891f;
    static constexpr int size = 95;

    EditorTrimKnob()
    {
        setRotaryParameters (startAngle, endAngle, true);
        setDoubleClickReturnValue (true, 0.0);
        setRange (-30.0, 0.0, 0.1);
        setValue (0.0, juce::dontSendNotification);
        setSize (size, size);
    }
};
