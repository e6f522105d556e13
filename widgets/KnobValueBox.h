#pragma once

#include "TrimKnob.h"

// The number under a trim knob: shows the knob's value with one decimal and, clicked, lets the
// user type a new one. The knob must outlive the box.
class KnobValueBox : public juce::Label, private juce::Label::Listener, private juce::Slider::Listener
{
public:
    explicit KnobValueBox (TrimKnob& knobToShow);
    ~KnobValueBox() override;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    static constexpr int maximumTypedCharacters = 5;

    void labelTextChanged (juce::Label* label) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void showKnobValue();

    TrimKnob& knob;
    juce::Font boxFont;
    juce::Colour arcColour { 0xFF0078D3 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobValueBox)
};
