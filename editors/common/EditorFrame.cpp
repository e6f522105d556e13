#include "EditorFrame.h"

#include <BinaryData.h>
#include <EmbeddedFont.h>
#include <PeakDisplay.h>

namespace
{
// Shown on a meter while the device is not connected: below the meter's range, so empty.
constexpr double disconnectedLevelDb = -100.0;

// A picture, whole, stretched into a rectangle; nothing when it did not decode.
void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
{
    if (image.isValid())
        g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                     image.getHeight());
}

void prepareMeter (juce::Component& editor, Meter& meter)
{
    editor.addAndMakeVisible (meter);
    meter.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    meter.setSliderStyle (juce::Slider::LinearVertical);
    meter.setValue (EditorLayout::MeterScale::bottomDb, juce::sendNotificationAsync);
}

void showLevel (Meter& meter, bool deviceConnected, double levelDb)
{
    meter.setValue (deviceConnected ? levelDb : disconnectedLevelDb, juce::sendNotificationAsync);
    // A slider ignores a value equal to its current one, so the repaint is asked for separately.
    meter.repaint();
}
} // namespace

EditorFrame::EditorFrame (ProcessorView processorView, juce::AudioProcessorValueTreeState& valueTreeState,
                          const EditorLook& lookToShow)
    : juce::AudioProcessorEditor (processorView.processor)
    , view (std::move (processorView))
    , look (lookToShow)
    , statusPanel (PopupKind::status, look.layout.widePopups, view.processor.getName())
    , bufferSizePanel (PopupKind::bufferSize, look.layout.widePopups, view.processor.getName())
    , instancePanel (PopupKind::anotherInstance, look.layout.widePopups, view.processor.getName())
    , backgroundImage (juce::ImageCache::getFromMemory (look.background, look.backgroundSize))
    , knobShadowImage (juce::ImageCache::getFromMemory (BinaryData::knobShadow_png, BinaryData::knobShadow_pngSize))
    , offFont (makeEmbeddedFont (BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize))
    , labelFont (makeEmbeddedFont (BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize))
{
    // Each trim the processor offers has its place in the layout.
    jassert (view.trims.size() == look.layout.trims.size());

    addAndMakeVisible (logo);

    for (const auto& trim : view.trims)
        trims.push_back (std::make_unique<TrimControl> (*this, *this, valueTreeState, trim));

    prepareMeter (*this, leftMeter);
    prepareMeter (*this, rightMeter);

    for (const auto& place : look.layout.readouts)
    {
        readouts.push_back (makeReadout (place.watches));
        addAndMakeVisible (*readouts.back());
    }

    toggleAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (valueTreeState, view.toggleParameterId, toggle);
    addAndMakeVisible (toggle);
    toggle.addListener (this);

    // Added last and hidden, so that whichever the tick shows lies above every control.
    addChildComponent (statusPanel);
    addChildComponent (bufferSizePanel);
    addChildComponent (instancePanel);

    setSize (EditorLayout::windowWidth, EditorLayout::windowHeight);
    startTimer (refreshMilliseconds);
}

std::unique_ptr<PeakReadout> EditorFrame::makeReadout (EditorLayout::ReadoutWatches watches)
{
    switch (watches)
    {
        case EditorLayout::ReadoutWatches::leftMeter:
            return std::make_unique<PeakDisplayMono> (leftMeter);
        case EditorLayout::ReadoutWatches::rightMeter:
            return std::make_unique<PeakDisplayMono> (rightMeter);
        // Leaves the switch for the two-meter readout below, which also serves a value outside the
        // enum, so the result is never null.
        case EditorLayout::ReadoutWatches::louderMeter:
            break;
    }

    return std::make_unique<PeakDisplay> (leftMeter, rightMeter);
}

void EditorFrame::paint (juce::Graphics& g)
{
    const auto& layout = look.layout;
    drawStretched (g, backgroundImage, getBounds());

    for (const auto& trim : layout.trims)
        drawStretched (g, knobShadowImage, trim.shadow);

    g.setColour (EditorLayout::textColour);
    g.setFont (labelFont);
    // Changes only the height and keeps the typeface just set. In the opposite order the font's
    // own height would win.
    g.setFont (EditorLayout::labelHeight);

    for (const auto& label : layout.labels)
        g.drawFittedText (label.text, label.area, label.justification, 1);

    // Plain text: a title too long for its place ends in an ellipsis rather than being squeezed.
    if (! layout.title.isEmpty())
        g.drawText (look.title, layout.title.toFloat(), juce::Justification::centred, true);

    const auto toggleOn = toggle.getToggleState();
    g.setColour (EditorLayout::textColour);
    g.setFont (toggleOn ? labelFont : offFont);
    g.setFont (EditorLayout::captionHeight);
    g.drawFittedText (toggleOn ? "ON" : "OFF", layout.onOffText, juce::Justification::centred, 1);
}

void EditorFrame::resized()
{
    const auto& layout = look.layout;
    logo.setBounds (layout.logo);

    for (size_t i = 0; i < trims.size(); ++i)
        trims[i]->setBounds (layout.trims[i]);

    leftMeter.setBounds (layout.leftMeter);
    rightMeter.setBounds (layout.rightMeter);

    for (size_t i = 0; i < readouts.size(); ++i)
        readouts[i]->setBounds (layout.readouts[i].bounds);

    toggle.setBounds (layout.toggle);

    // All three share one rectangle, which works because at most one is visible after a tick.
    for (auto* panel : { &statusPanel, &bufferSizePanel, &instancePanel })
        panel->setBounds (layout.popupPanel);
}

void EditorFrame::timerCallback()
{
    // The meters take this tick's levels first, since the readouts are built on them.
    showLevels();

    for (auto& readout : readouts)
        readout->holdHighestValue();

    // Bypassed, or auto-muted while auto-mute is on: the logo turns grey.
    logo.showActive (! view.status.silenced());

    showPanelForProcessorState();
}

void EditorFrame::showLevels()
{
    // Read once, so that both meters agree within a tick even if the device comes or goes
    // meanwhile.
    const auto connected = view.status.deviceConnected();
    showLevel (leftMeter, connected, view.status.levelDb (view.meterLevels[0]));
    showLevel (rightMeter, connected, view.status.levelDb (view.meterLevels[1]));
}

// A status text wins, then the block-size problem, then another instance; every panel's
// visibility is set on every tick.
void EditorFrame::showPanelForProcessorState()
{
    // One copy serves both the message and the choice below, so a text changing meanwhile cannot
    // show the panel with nothing set.
    const auto statusText = view.status.deviceText();

    if (statusText.isNotEmpty())
        statusPanel.setMessage (statusText);

    // Each flag rules out those before it. With no status text, an incompatible block size and
    // another instance working, the three come out false, true, false, and only the block-size
    // panel shows.
    const auto showStatus = statusText.isNotEmpty();
    const auto showBufferSize = ! showStatus && view.status.bufferSizeIncompatible();
    const auto showInstance = ! showStatus && ! showBufferSize && view.status.anotherInstanceWorks();

    statusPanel.setVisible (showStatus);
    bufferSizePanel.setVisible (showBufferSize);
    instancePanel.setVisible (showInstance);
}

void EditorFrame::sliderValueChanged (juce::Slider* slider)
{
    // The slider's owner is not looked up here: each trim is handed the pointer.
    for (auto& trim : trims)
        trim->passOnMoveOf (slider);
}

void EditorFrame::buttonClicked (juce::Button* button)
{
    // The ON/OFF text belongs to the frame, not the toggle, so the frame must repaint. Parameter
    // changes from the host arrive here too, since the attachment sets the toggle with a
    // notification.
    if (button == &toggle)
        repaint();
}
