#pragma once

#include <EditorLayout.h>
#include <KnobValueBox.h>

#include <TrimTarget.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One trim of an editor: the knob bound to its parameter and, under it, the number that shows
// and takes its value. Moves of the knob also go straight to the processor as the trim's
// target, which is how they reach the audio while the window is open.
class TrimControl
{
public:
    // Knob, attachment and value box are made in that order and go in the reverse one, so that
    // nothing outlives the knob it watches. The editor listens to the knob.
    TrimControl (juce::Component& editor, juce::Slider::Listener& editorListener,
                 juce::AudioProcessorValueTreeState& valueTreeState, TrimTarget trimTarget);

    void setBounds (const EditorLayout::TrimPlace& place);

    // The editor's slider step: a move of this control's knob becomes the trim's target.
    void passOnMoveOf (const juce::Slider* slider);

private:
    const TrimTarget target;
    std::unique_ptr<TrimKnob> knob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<KnobValueBox> valueBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrimControl)
};
