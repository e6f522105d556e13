#pragma once

#include "EditorParts.h"
#include "SingleDirectionVariant.h"

#include <BmToggleButton.h>
#include <LogoComponent.h>
#include <PeakDisplay.h>

#include <BridgeProcessor.h>
#include <TrimSmoother.h>

// The window of a single-direction plug-in: title, two meters around the dB scale, one peak
// readout, one trim knob, the bypass or auto-mute toggle, the logo and the narrow popup panels.
// The Send and Link editors are this, bound to their processor's state.
class SingleDirectionEditor :
    public juce::AudioProcessorEditor,
    public juce::Timer,
    public juce::Slider::Listener,
    public juce::Button::Listener
{
public:
    // What the editor reads from and writes to its processor.
    struct ProcessorState
    {
        BridgeProcessor& processor;
        const std::atomic<double>& firstLevelDb;  // shown on the left meter
        const std::atomic<double>& secondLevelDb; // shown on the right meter
        const std::atomic<float>& toggleValue;    // bypass or auto-mute parameter
        const std::atomic<bool>* autoMuted;       // null where the toggle is a bypass
        TrimSmoother& trimSmoothed;
    };

    SingleDirectionEditor (ProcessorState state, juce::AudioProcessorValueTreeState& valueTreeState,
                           const SingleDirectionVariant& variant);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    // Bypassed, or auto-muted while auto-mute is on.
    bool isSilenced() const;

    BridgeProcessor& processor;
    const ProcessorState state;
    const SingleDirectionVariant& variant;
    juce::AudioProcessorValueTreeState& valueTreeState;
    std::unique_ptr<TrimKnob> trimKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> trimAttachment;
    std::unique_ptr<KnobValueBox> trimValueBox;
    BmToggleButton toggle;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> toggleAttachment;
    Meter leftMeter, rightMeter;
    std::unique_ptr<PeakDisplay> peakDisplay;
    std::unique_ptr<PopupMessageComponent> statusPanel, bufferSizePanel, instancePanel;
    LogoComponent logo;
    juce::Image backgroundImage;
    juce::Image knobShadowImage;
    juce::Font offFont;
    juce::Font labelFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleDirectionEditor)
};
