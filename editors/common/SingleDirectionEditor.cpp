/*
 * Runs a fixed-size plug-in window whose look comes from a SingleDirectionVariant and whose live
 * values come from a ProcessorState. The constructor builds the controls, sizes the window and
 * starts a timer; each tick then carries the processor's atomics to the meters, logo and popup
 * panels. In the other direction, attachments write knob and toggle to their parameters, while
 * knob moves also go straight to the trim smoother. The processor, variant and parameter tree are
 * held by reference and must outlive the window.
 */
#include "SingleDirectionEditor.h"

#include <BinaryData.h>
#include <EmbeddedFont.h>

namespace
{
constexpr double initialMeterDb = -50.0; // the bottom of the meter's range
} // namespace

SingleDirectionEditor::SingleDirectionEditor (ProcessorState processorState, juce::AudioProcessorValueTreeState& vts,
                                              const SingleDirectionVariant& variantToShow)
    : juce::AudioProcessorEditor (processorState.processor)
    , processor (processorState.processor)
    , state (processorState)
    , variant (variantToShow)
    , valueTreeState (vts)
    , backgroundImage (juce::ImageCache::getFromMemory (variant.background, variant.backgroundSize))
    , knobShadowImage (juce::ImageCache::getFromMemory (BinaryData::knobShadow_png, BinaryData::knobShadow_pngSize))
    , offFont (makeEmbeddedFont (BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize))
    , labelFont (makeEmbeddedFont (BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize))
{
    addAndMakeVisible (logo);

    EditorParts::makeTrimControl (*this, *this, valueTreeState, ParameterIds::trim, trimKnob, trimAttachment, trimValueBox);

    EditorParts::prepareMeter (*this, leftMeter, initialMeterDb);
    EditorParts::prepareMeter (*this, rightMeter, initialMeterDb);
    // The readout is built on both meters, so they are declared before it and destroyed after it.
    peakDisplay = std::make_unique<PeakDisplay> (leftMeter, rightMeter);
    addAndMakeVisible (*peakDisplay);

    toggleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (valueTreeState,
                                                                                               variant.toggleParameterId, toggle);
    addAndMakeVisible (toggle);
    toggle.addListener (this);

    // Added last and hidden, so that whichever the tick shows lies above every control.
    const auto name = processor.getName();
    statusPanel = std::make_unique<PopupMessageComponent> (PopupKind::status, false, name);
    bufferSizePanel = std::make_unique<PopupMessageComponent> (PopupKind::bufferSize, false, name);
    instancePanel = std::make_unique<PopupMessageComponent> (PopupKind::anotherInstance, false, name);
    addChildComponent (*statusPanel);
    addChildComponent (*bufferSizePanel);
    addChildComponent (*instancePanel);

    // setSize calls resized at once, which dereferences the knob, value box, readout and panels,
    // so all of them must exist by now. The timer starts last because its tick uses them too.
    setSize (EditorParts::width, EditorParts::height);
    startTimer (EditorParts::refreshMilliseconds);
}

void SingleDirectionEditor::paint (juce::Graphics& g)
{
    EditorParts::drawStretched (g, backgroundImage, getBounds());
    // The window paints the shadow, so it lies beneath the knob, which is a child component. Both
    // are centred on x = 225.5, the middle of the 451 width: 183 + 85 / 2 and 178 + 95 / 2.
    EditorParts::drawStretched (g, knobShadowImage, { 183, 434, 85, 85 });

    g.setColour (EditorParts::textColour);
    g.setFont (labelFont);
    g.setFont (EditorParts::labelHeight);
    // Plain text: a title too long for its place ends in an ellipsis rather than being squeezed.
    g.drawText (variant.title, juce::Rectangle<float> (161.0f, 50.0f, 129.0f, 18.0f), juce::Justification::centred, true);

    EditorParts::drawToggleCaption (g, toggle.getToggleState(), labelFont, offFont, { variant.captionX, 568 });
}

void SingleDirectionEditor::resized()
{
    // Positions are fixed pixels for the 451 by 588 window, so another window size would neither
    // move nor scale the controls.
    logo.setBounds (205, 20, 41, 13);
    trimKnob->setBounds (178, 411, 95, 95);
    trimValueBox->setBounds (213, 499, 27, 14);
    leftMeter.setBounds (198, 95, 3, 243);
    rightMeter.setBounds (251, 95, 3, 243);
    peakDisplay->setBounds (198, 354, 54, 28);
    toggle.setBounds (215, 549, 23, 14);

    for (auto* panel : { statusPanel.get(), bufferSizePanel.get(), instancePanel.get() })
        panel->setBounds (139, 0, PopupMessageComponent::narrowWidth, EditorParts::height);
}

void SingleDirectionEditor::timerCallback()
{
    // Relaxed loads are enough because each value is shown on its own; none of them signals that
    // another is ready.
    const auto connected = processor.deviceConnected.load (std::memory_order_relaxed);
    EditorParts::showLevel (leftMeter, connected, state.firstLevelDb.load (std::memory_order_relaxed));
    EditorParts::showLevel (rightMeter, connected, state.secondLevelDb.load (std::memory_order_relaxed));

    // Comes after both meters have been given this tick's levels, since the readout is built on
    // them.
    peakDisplay->holdHighestValue();

    logo.showActive (! isSilenced());

    EditorParts::showPanelFor (processor.statusMessage.get(), processor.bufferSizeIncompatible.load (std::memory_order_relaxed),
                               processor.onlyInstance.load (std::memory_order_relaxed), *statusPanel, *bufferSizePanel,
                               *instancePanel);
}

bool SingleDirectionEditor::isSilenced() const
{
    // With the toggle off nothing counts as silenced, whatever autoMuted says. A value of 0.5
    // truncates to 0 and so reads as off.
    if (! EditorParts::isOn (state.toggleValue.load (std::memory_order_relaxed)))
        return false;

    // A null autoMuted means a bypass toggle, where being on is enough. Otherwise the processor's
    // flag decides: toggle 1 with the flag false gives false, so the logo stays active.
    return state.autoMuted == nullptr || state.autoMuted->load (std::memory_order_relaxed);
}

void SingleDirectionEditor::sliderValueChanged (juce::Slider* slider)
{
    // The attachment carries the value to the parameter; this second path gives the smoother its
    // target directly.
    if (slider == trimKnob.get())
        state.trimSmoothed.requestTarget ((float) trimKnob->getValue());
}

void SingleDirectionEditor::buttonClicked (juce::Button* button)
{
    // The ON or OFF caption is painted by the window and not by the toggle, so a click has to
    // redraw the window.
    if (button == &toggle)
        repaint();
}
