/*
 * Keeps an editable label and a trim knob in step in both directions. Typed text goes to the knob
 * as a number, and the knob's change callback writes the accepted value back as text. The box
 * listens to itself for the first path and to the knob for the second.
 */
#include "KnobValueBox.h"

#include "EmbeddedFont.h"

#include <BinaryData.h>

KnobValueBox::KnobValueBox (TrimKnob& knobToShow)
    : juce::Label ({}, {})
    , knob (knobToShow)
    , boxFont (makeEmbeddedFont (BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize))
{
    setFont (boxFont);
    // One click opens the field, and losing focus keeps the typed text rather than discarding it.
    setEditable (true, false, false);
    setJustificationType (juce::Justification::centred);
    addListener (this);
    showKnobValue();
    knob.addListener (this);
    setWantsKeyboardFocus (false);
    setTooltip (knob.getTooltip());
    setMouseCursor (juce::MouseCursor::ParentCursor);

    // The label's explicit colours are copied into its edit field when editing starts.
    setColour (juce::Label::textColourId, juce::Colours::white);
    setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    setColour (juce::TextEditor::highlightColourId, arcColour);
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
}

KnobValueBox::~KnobValueBox()
{
    // The knob lives longer than the box and would otherwise go on calling a destroyed listener.
    knob.removeListener (this);
}

juce::TextEditor* KnobValueBox::createEditorComponent()
{
    // The base class builds the field with the label's colours; only font, input limits and
    // alignment are changed before it is handed on.
    auto* field = juce::Label::createEditorComponent();
    field->setFont (boxFont);
    // Five characters just hold a value such as "-12.5".
    field->setInputRestrictions (maximumTypedCharacters, "-0123456789.");
    field->setJustification (juce::Justification::centred);
    return field;
}

void KnobValueBox::labelTextChanged (juce::Label* label)
{
    // The slider limits the typed value to its range and snaps it to the parameter's step.
    if (label == this)
        knob.setValue (getText().getDoubleValue(), juce::sendNotificationAsync);
}

void KnobValueBox::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &knob)
        showKnobValue();
}

void KnobValueBox::showKnobValue()
{
    // Sent silently, so a value shown here isn't mistaken for typing and passed back to the knob.
    setText (juce::String (knob.getValue(), 1), juce::dontSendNotification);
}
