#pragma once

#include "EditorLook.h"
#include "PopupMessageComponent.h"
#include "TrimControl.h"

#include <BmToggleButton.h>
#include <LogoComponent.h>
#include <Meters.h>
#include <PeakReadout.h>

#include <ProcessorStatus.h>
#include <TrimTarget.h>

#include <array>
#include <memory>
#include <vector>

// The window of every plug-in of the suite, laid out by its look: the background, two meters
// with their peak readouts, the trim knobs with their value boxes, the bypass or auto-mute
// toggle with its ON / OFF caption, the logo and the popup panels. Ten times a second it shows
// what the processor reports. Each plug-in's editor is this frame bound to its processor.
class EditorFrame :
    public juce::AudioProcessorEditor,
    public juce::Timer,
    public juce::Slider::Listener,
    public juce::Button::Listener
{
public:
    // What the window reads from and writes to its processor.
    struct ProcessorView
    {
        juce::AudioProcessor& processor;
        const ProcessorStatus& status;
        std::array<size_t, 2> meterLevels; // the status's levels the left and right meters show
        const char* toggleParameterId;     // "bypass" or "autoMute"
        std::vector<TrimTarget> trims;     // take the knobs' moves; in the order of the layout's trim places
    };

    EditorFrame (ProcessorView view, juce::AudioProcessorValueTreeState& valueTreeState, const EditorLook& look);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The refresh tick: meters, peak readouts, logo and popup panels.
    void timerCallback() override;

private:
    static constexpr int refreshMilliseconds = 100;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    std::unique_ptr<PeakReadout> makeReadout (EditorLayout::ReadoutWatches watches);
    void showLevels();
    void showPanelForProcessorState();

    const ProcessorView view;
    const EditorLook& look;
    std::vector<std::unique_ptr<TrimControl>> trims;
    BmToggleButton toggle;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> toggleAttachment;
    Meter leftMeter, rightMeter;
    std::vector<std::unique_ptr<PeakReadout>> readouts;
    PopupMessageComponent statusPanel, bufferSizePanel, instancePanel;
    LogoComponent logo;
    juce::Image backgroundImage;
    juce::Image knobShadowImage;
    juce::Font offFont;
    juce::Font labelFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorFrame)
};
