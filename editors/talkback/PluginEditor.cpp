#include "PluginEditor.h"

#include <BinaryData.h>
#include <EmbeddedFont.h>

namespace
{
constexpr double initialMeterDb = -60.0; // below the meter's range: empty until the first tick
} // namespace

BrindlemoorTalkbackAudioProcessorEditor::BrindlemoorTalkbackAudioProcessorEditor (
    BrindlemoorTalkbackAudioProcessor& processorToShow, juce::AudioProcessorValueTreeState& vts)
    : juce::AudioProcessorEditor (processorToShow)
    , processor (processorToShow)
    , valueTreeState (vts)
    , backgroundImage (
          juce::ImageCache::getFromMemory (BinaryData::talkbackBackground_png, BinaryData::talkbackBackground_pngSize))
    , knobShadowImage (juce::ImageCache::getFromMemory (BinaryData::knobShadow_png, BinaryData::knobShadow_pngSize))
    , offFont (makeEmbeddedFont (BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize))
    , labelFont (makeEmbeddedFont (BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize))
{
    addAndMakeVisible (logo);

    EditorParts::makeTrimControl (*this, *this, valueTreeState, ParameterIds::inTrim, inTrimKnob, inTrimAttachment,
                                  inTrimValueBox);
    EditorParts::makeTrimControl (*this, *this, valueTreeState, ParameterIds::outTrim, outTrimKnob, outTrimAttachment,
                                  outTrimValueBox);

    makeMeterWithPeak (localMeter, localPeak);
    makeMeterWithPeak (remoteMeter, remotePeak);

    autoMuteAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        valueTreeState, ParameterIds::autoMute, autoMuteToggle);
    addAndMakeVisible (autoMuteToggle);
    autoMuteToggle.addListener (this);

    // Added last and hidden, so that whichever the tick shows lies above every control.
    const auto name = processor.getName();
    statusPanel = std::make_unique<PopupMessageComponent> (PopupKind::status, true, name);
    bufferSizePanel = std::make_unique<PopupMessageComponent> (PopupKind::bufferSize, true, name);
    instancePanel = std::make_unique<PopupMessageComponent> (PopupKind::anotherInstance, true, name);
    addChildComponent (*statusPanel);
    addChildComponent (*bufferSizePanel);
    addChildComponent (*instancePanel);

    setSize (EditorParts::width, EditorParts::height);
    startTimer (EditorParts::refreshMilliseconds);
}

void BrindlemoorTalkbackAudioProcessorEditor::makeMeterWithPeak (Meter& meter, std::unique_ptr<PeakDisplayMono>& peak)
{
    EditorParts::prepareMeter (*this, meter, initialMeterDb);
    peak = std::make_unique<PeakDisplayMono> (meter);
    addAndMakeVisible (*peak);
}

void BrindlemoorTalkbackAudioProcessorEditor::paint (juce::Graphics& g)
{
    EditorParts::drawStretched (g, backgroundImage, getBounds());
    EditorParts::drawStretched (g, knobShadowImage, { 111, 456, 85, 85 });
    EditorParts::drawStretched (g, knobShadowImage, { 257, 456, 85, 85 });

    g.setColour (EditorParts::textColour);
    g.setFont (labelFont);
    g.setFont (EditorParts::labelHeight);
    g.drawFittedText ("LOCAL", { 136, 50, 100, 18 }, juce::Justification::centredLeft, 1);
    g.drawFittedText ("REMOTE", { 217, 50, 100, 18 }, juce::Justification::centredRight, 1);

    EditorParts::drawToggleCaption (g, autoMuteToggle.getToggleState(), labelFont, offFont, { 242, 571 });
}

void BrindlemoorTalkbackAudioProcessorEditor::resized()
{
    logo.setBounds (203, 26, 41, 13);
    inTrimKnob->setBounds (104, 435, 95, 95);
    inTrimValueBox->setBounds (138, 524, 27, 14);
    outTrimKnob->setBounds (250, 435, 95, 95);
    outTrimValueBox->setBounds (284, 524, 27, 14);
    localMeter.setBounds (152, 91, 3, 243);
    remoteMeter.setBounds (295, 91, 3, 243);
    localPeak->setBounds (126, 354, 54, 28);
    remotePeak->setBounds (269, 354, 54, 28);
    autoMuteToggle.setBounds (214, 549, 23, 14);

    for (auto* panel : { statusPanel.get(), bufferSizePanel.get(), instancePanel.get() })
        panel->setBounds (56, 0, PopupMessageComponent::wideWidth, EditorParts::height);
}

void BrindlemoorTalkbackAudioProcessorEditor::timerCallback()
{
    const auto connected = processor.deviceConnected.load (std::memory_order_relaxed);
    EditorParts::showLevel (localMeter, connected, processor.toDeviceLevelDb.load (std::memory_order_relaxed));
    EditorParts::showLevel (remoteMeter, connected, processor.fromDeviceLevelDb.load (std::memory_order_relaxed));

    localPeak->holdHighestValue();
    remotePeak->holdHighestValue();

    logo.showActive (! isAutoMuteEngaged());

    EditorParts::showPanelFor (processor.statusMessage.get(), processor.bufferSizeIncompatible.load (std::memory_order_relaxed),
                               processor.onlyInstance.load (std::memory_order_relaxed), *statusPanel, *bufferSizePanel,
                               *instancePanel);
}

bool BrindlemoorTalkbackAudioProcessorEditor::isAutoMuteEngaged() const
{
    return EditorParts::isOn (processor.autoMuteParam->load (std::memory_order_relaxed))
           && processor.autoMuted.load (std::memory_order_relaxed);
}

void BrindlemoorTalkbackAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    if (slider == inTrimKnob.get())
        processor.inTrimSmoothed.requestTarget ((float) inTrimKnob->getValue());
    else if (slider == outTrimKnob.get())
        processor.outTrimSmoothed.requestTarget ((float) outTrimKnob->getValue());
}

void BrindlemoorTalkbackAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &autoMuteToggle)
        repaint();
}
