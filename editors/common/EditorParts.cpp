/*
 * Builds and refreshes the controls an editor window places, and draws its pictures and toggle
 * caption. The functions keep no state: the editor passes in its own components and owns what is
 * made for it. makeTrimControl and prepareMeter serve construction, showLevel and showPanelFor the
 * timer tick, and the draw functions the editor's paint.
 */
#include "EditorParts.h"

namespace EditorParts
{
namespace
{
// JUCE angles, clockwise from twelve o'clock: a 269.8° arc through the top.
constexpr float knobArcStart = 3.92071f;
// The end angle must lie above the start, so it runs past a full turn: 8.62891 less 6.28319 is
// 2.34572, about 134° right of the top, while the start lies about 135° left of it.
constexpr float knobArcEnd = 8.62891f;
} // namespace

void makeTrimControl (juce::AudioProcessorEditor& editor, juce::Slider::Listener& listener,
                      juce::AudioProcessorValueTreeState& valueTreeState, const juce::String& parameterId,
                      std::unique_ptr<TrimKnob>& knob,
                      std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                      std::unique_ptr<KnobValueBox>& valueBox)
{
    knob = std::make_unique<TrimKnob>();
    editor.addAndMakeVisible (*knob);
    knob->setRotaryParameters (knobArcStart, knobArcEnd, true);
    knob->setDoubleClickReturnValue (true, 0.0);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTreeState, parameterId, *knob);
    // The attachment has by now set the knob's range and value from the parameter, so the listener
    // does not hear that first update.
    knob->addListener (&listener);

    valueBox = std::make_unique<KnobValueBox> (*knob);
    editor.addAndMakeVisible (*valueBox);
}

void prepareMeter (juce::AudioProcessorEditor& editor, Meter& meter, double initialDb)
{
    editor.addAndMakeVisible (meter);
    meter.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    meter.setSliderStyle (juce::Slider::LinearVertical);
    meter.setValue (initialDb, juce::sendNotificationAsync);
}

void showLevel (Meter& meter, bool deviceConnected, double levelDb)
{
    meter.setValue (deviceConnected ? levelDb : disconnectedLevelDb, juce::sendNotificationAsync);
    // Slider::setValue does nothing for an unchanged value, so this repaint is what redraws a
    // steady level.
    meter.repaint();
}

void showPanelFor (const juce::String& statusText, bool bufferSizeIncompatible, bool onlyInstance,
                   PopupMessageComponent& statusPanel, PopupMessageComponent& bufferSizePanel,
                   PopupMessageComponent& instancePanel)
{
    // An empty status leaves the previous text in the panel, which is then hidden below.
    if (statusText.isNotEmpty())
    {
        statusPanel.message = statusText;
        statusPanel.repaint();
    }

    // Each flag rules out the ones after it, so at most one panel shows: no status text, an
    // incompatible buffer size and a second instance give false, true, false.
    const auto showStatus = statusText.isNotEmpty();
    const auto showBufferSize = ! showStatus && bufferSizeIncompatible;
    const auto showInstance = ! showStatus && ! showBufferSize && ! onlyInstance;

    statusPanel.setVisible (showStatus);
    bufferSizePanel.setVisible (showBufferSize);
    instancePanel.setVisible (showInstance);
}

void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
{
    if (image.isValid())
        g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                     image.getHeight());
}

void drawToggleCaption (juce::Graphics& g, bool toggleOn, const juce::Font& labelFont, const juce::Font& offFont,
                        juce::Point<int> topLeft)
{
    g.setColour (textColour);
    g.setFont (toggleOn ? labelFont : offFont);
    // Setting a height alone keeps the typeface just chosen. In the opposite order the font's own
    // height would replace this one.
    g.setFont (captionHeight);
    g.drawFittedText (toggleOn ? "ON" : "OFF", { topLeft.x, topLeft.y, 20, 11 }, juce::Justification::centred, 1);
}
} // namespace EditorParts
