#pragma once

#include "MouseEvents.h"

#include <EditorLayout.h>
#include <TrimKnob.h>

// A knob set up as the editors do: the knob's travel, double-click to 0 dB, and the range and
// step that the trim parameter's attachment gives it.
struct EditorTrimKnob : public TrimKnob
{
    static constexpr float startAngle = EditorLayout::KnobTravel::startAngle;
    static constexpr float endAngle = EditorLayout::KnobTravel::endAngle;
    static constexpr int size = 95;

    EditorTrimKnob()
    {
        setRotaryParameters (startAngle, endAngle, true);
        setDoubleClickReturnValue (true, 0.0);
        setRange (EditorLayout::KnobTravel::minimumDb, EditorLayout::KnobTravel::maximumDb, TrimRange::stepDb);
        setValue (0.0, juce::dontSendNotification);
        setSize (size, size);
    }
};
