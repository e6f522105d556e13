/*
 * Ties one knob to its parameter and value box, and hands the knob's moves to the trim's target.
 */
#include "TrimControl.h"

TrimControl::TrimControl (juce::Component& editor, juce::Slider::Listener& editorListener,
                          juce::AudioProcessorValueTreeState& valueTreeState, TrimTarget trimTarget)
    : target (trimTarget)
{
    knob = std::make_unique<TrimKnob>();
    editor.addAndMakeVisible (*knob);
    knob->setRotaryParameters (EditorLayout::KnobTravel::startAngle, EditorLayout::KnobTravel::endAngle, true);
    knob->setDoubleClickReturnValue (true, 0.0);

    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTreeState, target.parameterId, *knob);
    // Comes after the attachment, which sets the knob to the parameter's value as it is made, so
    // that this first setting is not reported as a move.
    knob->addListener (&editorListener);

    valueBox = std::make_unique<KnobValueBox> (*knob);
    editor.addAndMakeVisible (*valueBox);
}

void TrimControl::setBounds (const EditorLayout::TrimPlace& place)
{
    knob->setBounds (place.knob);
    valueBox->setBounds (place.valueBox);
}

void TrimControl::passOnMoveOf (const juce::Slider* slider)
{
    // Other sliders are ignored, so an editor can offer a move to each trim.
    if (slider == knob.get())
        target.request ((float) knob->getValue());
}
