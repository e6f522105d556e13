// Whole-window pictures of the widgets laid over the embedded artwork at the editors' bounds,
// written under the build tree so that a person can judge how artwork and widgets line up.

#include "CaseNames.h"
#include "ColourMatchers.h"
#include "EditorTrimKnob.h"
#include "Snapshot.h"

#include <BinaryData.h>
#include <BmToggleButton.h>
#include <EditorLayout.h>
#include <EmbeddedFont.h>
#include <KnobValueBox.h>
#include <LogoComponent.h>
#include <PeakDisplay.h>

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<float>;

struct MockupCase
{
    const char* name;
    // Not owned. The mockup keeps a reference to this layout, so it has to outlive the component.
    const EditorLayout::Window* layout;
    const char* background;
    int backgroundSize;
    const char* title; // where the layout has a title box
};

// A stand-in for an editor window: background, knob shadows, captions and the widgets.
class Mockup : public juce::Component
{
public:
    // Builds and fills all widgets first and sets the size last. Only the first two trims have
    // values of interest here: -9 for the first, and -21.5 for any that follow.
    Mockup (const MockupCase& mockupCase, double leftDb, double rightDb, bool toggleOn)
        : layout (*mockupCase.layout)
        , title (mockupCase.title)
        , background (juce::ImageCache::getFromMemory (mockupCase.background, mockupCase.backgroundSize))
        , knobShadow (juce::ImageCache::getFromMemory (BinaryData::knobShadow_png, BinaryData::knobShadow_pngSize))
        , labelFont (makeEmbeddedFont (BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize))
        , offFont (makeEmbeddedFont (BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize))
    {
        addAndMakeVisible (logo);

        for (size_t i = 0; i < layout.trims.size(); ++i)
        {
            // Held by pointer because the value box made below is given a reference to this knob,
            // which must stay at its address while the vector grows.
            auto& knob = *knobs.emplace_back (std::make_unique<EditorTrimKnob>());
            knob.setValue (i == 0 ? -9.0 : -21.5, juce::dontSendNotification);
            addAndMakeVisible (knob);
            addAndMakeVisible (*boxes.emplace_back (std::make_unique<KnobValueBox> (knob)));
        }

        for (auto* meter : { &leftMeter, &rightMeter })
        {
            meter->setSliderStyle (juce::Slider::LinearVertical);
            // Without a text box the whole of the meter's bounds is left for the bar, which the
            // test's row checks depend on.
            meter->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            addAndMakeVisible (*meter);
        }

        leftMeter.setValue (leftDb, juce::dontSendNotification);
        rightMeter.setValue (rightDb, juce::dontSendNotification);

        for (const auto& place : layout.readouts)
        {
            // A readout is tied to both meters or to one of them, as the layout says. The meters
            // are members, so the references handed over here last as long as the readouts.
            if (place.watches == EditorLayout::ReadoutWatches::louderMeter)
                readouts.push_back (std::make_unique<PeakDisplay> (leftMeter, rightMeter));
            else
                readouts.push_back (std::make_unique<PeakDisplayMono> (
                    place.watches == EditorLayout::ReadoutWatches::leftMeter ? leftMeter : rightMeter));
        }

        for (auto& readout : readouts)
            addAndMakeVisible (*readout);

        toggle.setToggleState (toggleOn, juce::dontSendNotification);
        addAndMakeVisible (toggle);
        // Has to stay last: setting the size calls resized(), which places only the knobs, boxes
        // and readouts that exist by then.
        setSize (EditorLayout::windowWidth, EditorLayout::windowHeight);
    }

    void resized() override
    {
        logo.setBounds (layout.logo);
        leftMeter.setBounds (layout.leftMeter);
        rightMeter.setBounds (layout.rightMeter);
        toggle.setBounds (layout.toggle);

        // Knobs and boxes were added in the order of the layout's trims, so one index serves all
        // three. Readouts follow their own list in the same way.
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            knobs[i]->setBounds (layout.trims[i].knob);
            boxes[i]->setBounds (layout.trims[i].valueBox);
        }

        for (size_t i = 0; i < readouts.size(); ++i)
            readouts[i]->setBounds (layout.readouts[i].bounds);
    }

    // A component paints before its children, so the background, shadows and captions drawn here
    // end up underneath the widgets.
    void paint (juce::Graphics& g) override
    {
        // Stretches the picture over the window, so its double resolution is only kept when the
        // component is rendered at twice its size.
        g.drawImage (background, getLocalBounds().toFloat());

        for (const auto& trim : layout.trims)
            g.drawImage (knobShadow, trim.shadow.toFloat());

        g.setColour (EditorLayout::textColour);
        g.setFont (labelFont.withHeight (EditorLayout::labelHeight));

        for (const auto& label : layout.labels)
            g.drawFittedText (label.text, label.area, label.justification, 1);

        // A layout without a title box has an empty rectangle here, and the case's title is then
        // ignored.
        if (! layout.title.isEmpty())
            g.drawText (title, layout.title.toFloat(), juce::Justification::centred, true);

        // The toggle's state picks both the word and its font: semi-bold for ON, light for OFF.
        const auto on = toggle.getToggleState();
        g.setFont ((on ? labelFont : offFont).withHeight (EditorLayout::captionHeight));
        g.drawFittedText (on ? "ON" : "OFF", layout.onOffText, juce::Justification::centred, 1);
    }

    const EditorLayout::Window& layout;
    const juce::String title;
    juce::Image background, knobShadow;
    juce::Font labelFont, offFont;
    LogoComponent logo;
    // The order of these members matters. They are destroyed from the bottom up, so value boxes go
    // before the knobs they refer to, and readouts before the meters.
    std::vector<std::unique_ptr<EditorTrimKnob>> knobs;
    std::vector<std::unique_ptr<KnobValueBox>> boxes;
    Meter leftMeter, rightMeter;
    std::vector<std::unique_ptr<juce::TextButton>> readouts;
    BmToggleButton toggle;
};

const MockupCase mockupCases[] = {
    { "talkback", &EditorLayout::talkback, BinaryData::talkbackBackground_png, BinaryData::talkbackBackground_pngSize, "" },
    { "send", &EditorLayout::sendReceive, BinaryData::sendReceiveBackground_png, BinaryData::sendReceiveBackground_pngSize,
      "SEND" },
    { "talkbackSend", &EditorLayout::talkbackLink, BinaryData::talkbackLinkBackground_png,
      BinaryData::talkbackLinkBackground_pngSize, "TALKBACK SEND" },
};

class EditorMockup : public testing::TestWithParam<MockupCase>
{};
} // namespace

TEST_P (EditorMockup, MeterBarsFillTheirSlotsUpToTheScaleMarks)
{
    // Left meter at -6 dB, right meter full.
    Mockup mockup (GetParam(), -6.0, 0.0, true);
    // Rendered at twice the window size, the resolution of the artwork. The same factor is passed
    // to pixelAt below, so the positions there stay in window pixels and both must change
    // together.
    const auto picture = renderComponent (mockup, 2.0f);
    writeSnapshot (picture, juce::String ("mockup_") + GetParam().name);
    // The idle window is only written out for viewing and nothing is asserted about it. For the
    // case "send" the two pictures are named mockup_send and mockup_send_idle.
    Mockup idle (GetParam(), -100.0, -100.0, false);
    writeSnapshot (renderComponent (idle, 2.0f), juce::String ("mockup_") + GetParam().name + "_idle");

    const auto left = GetParam().layout->leftMeter.toFloat();
    const auto right = GetParam().layout->rightMeter.toFloat();
    // Reads 1.5 pixels in from the slot's left edge, clear of the edge itself.
    const auto column = [] (const Rect& meter) { return meter.getX() + 1.5f; };
    // Accepts strong green or strong red, because a bar may change colour with its level, and
    // rejects the dark slot.
    const auto isBar = [] (juce::Colour c) { return c.getGreen() > 100 || c.getRed() > 150; };

    // The bar top lies within a pixel or two of the -6 dB mark.
    const auto markRow = EditorLayout::MeterScale::rowOf (left, -6.0f);
    // If the mark is at row 100, row 101.5 must be bar and row 97.5 must not, so the bar's top
    // lies between them. A bar that is too short fails the first check, one that is too tall the
    // second.
    EXPECT_TRUE (isBar (pixelAt (picture, column (left), markRow + 1.5f, 2.0f)));
    EXPECT_FALSE (isBar (pixelAt (picture, column (left), markRow - 2.5f, 2.0f)));

    // A full meter runs from the top to the bottom of its slot.
    EXPECT_TRUE (isBar (pixelAt (picture, column (right), right.getY() + 1.5f, 2.0f)));
    // Checks the lower end too, since a bar could reach the top mark and still stop short of the
    // slot's bottom.
    EXPECT_TRUE (isBar (pixelAt (picture, column (right), right.getBottom() - 2.0f, 2.0f)));
}

INSTANTIATE_TEST_SUITE_P (Editors, EditorMockup, testing::ValuesIn (mockupCases), CaseName());
