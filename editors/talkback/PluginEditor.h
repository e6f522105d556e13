#pragma once

#include "talkback/PluginProcessor.h"

#include <BmToggleButton.h>
#include <EditorParts.h>
#include <LogoComponent.h>
#include <PeakDisplay.h>

// The window of the duplex talkback: LOCAL and REMOTE meters with their peak readouts, the
// input and output trims, the auto-mute toggle, the logo and the wide popup panels.
class BrindlemoorTalkbackAudioProcessorEditor :
    public juce::AudioProcessorEditor,
    public juce::Timer,
    public juce::Slider::Listener,
    public juce::Button::Listener
{
public:
    BrindlemoorTalkbackAudioProcessorEditor (BrindlemoorTalkbackAudioProcessor& processor,
                                             juce::AudioProcessorValueTreeState& valueTreeState);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    // Auto-mute is on and the processor is muting.
    bool isAutoMuteEngaged() const;

    BrindlemoorTalkbackAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& valueTreeState;
    std::unique_ptr<TrimKnob> inTrimKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inTrimAttachment;
    std::unique_ptr<KnobValueBox> inTrimValueBox;
    std::unique_ptr<TrimKnob> outTrimKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> outTrimAttachment;
    std::unique_ptr<KnobValueBox> outTrimValueBox;
    BmToggleButton autoMuteToggle;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> autoMuteAttachment;
    Meter localMeter, remoteMeter;
    std::unique_ptr<PeakDisplayMono> localPeak, remotePeak;
    std::unique_ptr<PopupMessageComponent> statusPanel, bufferSizePanel, instancePanel;
    LogoComponent logo;
    juce::Image backgroundImage;
    juce::Image knobShadowImage;
    juce::Font offFont;
    juce::Font labelFont;

private:
    void makeMeterWithPeak (Meter& meter, std::unique_ptr<PeakDisplayMono>& peak);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrindlemoorTalkbackAudioProcessorEditor)
};
