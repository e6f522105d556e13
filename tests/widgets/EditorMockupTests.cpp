// Whole-window pictures of the widgets laid over the embedded artwork at the editors' bounds,
// written under the build tree so that a person can judge how artwork and widgets line up.

#include "CaseNames.h"
#include "ColourMatchers.h"
#include "EditorLayouts.h"
#include "KnobFixture.h"
#include "Snapshot.h"

#include <BinaryData.h>
#include <BmToggleButton.h>
#include <EmbeddedFont.h>
#include <KnobValueBox.h>
#include <LogoComponent.h>
#include <PeakDisplay.h>

#include <gtest/gtest.h>

namespace
{
using Rect = EditorLayout::Rect;

// The case holds only a pointer to its layout, and Mockup keeps a reference to the same object, so
// layouts must outlive both. The ones used here are global constants.
struct MockupCase
{
    const char* name;
    const EditorLayout* layout;
    juce::String title; // empty: LOCAL / REMOTE captions instead
};

// A stand-in for an editor window: background, knob shadows, captions and the widgets.
class Mockup : public juce::Component
{
public:
    // Builds the widgets from the layout's lists, so one class serves both the two-knob and the
    // one-knob editors. The layout member is declared first because the background image is loaded
    // through it.
    Mockup (const MockupCase& mockupCase, double leftDb, double rightDb, bool toggleOn)
        : layout (*mockupCase.layout)
        , title (mockupCase.title)
        , background (juce::ImageCache::getFromMemory (layout.background, layout.backgroundSize))
        , knobShadow (juce::ImageCache::getFromMemory (BinaryData::knobShadow_png, BinaryData::knobShadow_pngSize))
        , labelFont (makeEmbeddedFont (BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize))
        , offFont (makeEmbeddedFont (BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize))
    {
        addAndMakeVisible (logo);

        for (size_t i = 0; i < layout.knobs.size(); ++i)
        {
            // Each knob lives behind its own pointer, so its address holds when the vector grows.
            // The value box made below is tied to that knob.
            auto& knob = *knobs.emplace_back (std::make_unique<EditorTrimKnob>());
            knob.setValue (i == 0 ? -9.0 : -21.5, juce::dontSendNotification);
            addAndMakeVisible (knob);
            addAndMakeVisible (*boxes.emplace_back (std::make_unique<KnobValueBox> (knob)));
        }

        for (auto* meter : { &leftMeter, &rightMeter })
        {
            meter->setSliderStyle (juce::Slider::LinearVertical);
            meter->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            addAndMakeVisible (*meter);
        }

        leftMeter.setValue (leftDb, juce::dontSendNotification);
        rightMeter.setValue (rightDb, juce::dontSendNotification);

        // Two readout places mean a separate peak for each meter. Otherwise one display takes both
        // meters, and the layout must offer one place for it.
        if (layout.peakReadouts.size() == 2)
        {
            readouts.push_back (std::make_unique<PeakDisplayMono> (leftMeter));
            readouts.push_back (std::make_unique<PeakDisplayMono> (rightMeter));
        }
        else
        {
            readouts.push_back (std::make_unique<PeakDisplay> (leftMeter, rightMeter));
        }

        for (auto& readout : readouts)
            addAndMakeVisible (*readout);

        toggle.setToggleState (toggleOn, juce::dontSendNotification);
        addAndMakeVisible (toggle);
        // Comes last because setSize() calls resized(), which places only the knobs, boxes and
        // readouts that exist by then.
        setSize (451, 588);
    }

    void resized() override
    {
        logo.setBounds (layout.logo.toNearestInt());
        leftMeter.setBounds (layout.leftMeter.toNearestInt());
        rightMeter.setBounds (layout.rightMeter.toNearestInt());
        toggle.setBounds (layout.toggle.toNearestInt());

        // Knobs and value boxes are paired by index, so a layout needs as many valueBoxes as
        // knobs.
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            knobs[i]->setBounds (layout.knobs[i].toNearestInt());
            boxes[i]->setBounds (layout.valueBoxes[i].toNearestInt());
        }

        for (size_t i = 0; i < readouts.size(); ++i)
            readouts[i]->setBounds (layout.peakReadouts[i].toNearestInt());
    }

    // Child components are painted after their parent, so the shadows drawn here end up beneath
    // the knobs.
    void paint (juce::Graphics& g) override
    {
        g.drawImage (background, getLocalBounds().toFloat());

        for (const auto& shadow : layout.knobShadows)
            g.drawImage (knobShadow, shadow);

        // The colour is white with an alpha of 0xB2, about 70 percent, so the artwork shows
        // through the captions.
        g.setColour (juce::Colour (0xB2FFFFFF));
        g.setFont (labelFont.withHeight (16.0f));

        if (title.isEmpty())
        {
            g.drawFittedText ("LOCAL", 136, 50, 100, 18, juce::Justification::centredLeft, 1);
            g.drawFittedText ("REMOTE", 217, 50, 100, 18, juce::Justification::centredRight, 1);
        }
        else
        {
            g.drawText (title, juce::Rectangle<float> (161.0f, 50.0f, 129.0f, 18.0f), juce::Justification::centred, true);
        }

        // The caption follows the toggle in both word and weight: semi-bold for ON, light for OFF.
        const auto on = toggle.getToggleState();
        g.setFont ((on ? labelFont : offFont).withHeight (11.0f));
        g.drawFittedText (on ? "ON" : "OFF", layout.onOffText.toNearestInt(), juce::Justification::centred, 1);
    }

    const EditorLayout& layout;
    const juce::String title;
    juce::Image background, knobShadow;
    juce::Font labelFont, offFont;
    LogoComponent logo;
    // Members are destroyed in reverse order, so value boxes go before their knobs, and readouts
    // before the meters they were built on.
    std::vector<std::unique_ptr<EditorTrimKnob>> knobs;
    std::vector<std::unique_ptr<KnobValueBox>> boxes;
    Meter leftMeter, rightMeter;
    std::vector<std::unique_ptr<juce::TextButton>> readouts;
    BmToggleButton toggle;
};

const MockupCase mockupCases[] = {
    { "talkback", &talkbackLayout, {} },
    { "send", &sendReceiveLayout, "SEND" },
    { "talkbackSend", &talkbackLinkLayout, "TALKBACK SEND" },
};

class EditorMockup : public testing::TestWithParam<MockupCase>
{};
} // namespace

// Only the first picture is checked. The idle one, with both meters at -100 dB and the toggle off,
// is written for viewing alone.
TEST_P (EditorMockup, MeterBarsFillTheirSlotsUpToTheScaleMarks)
{
    // Left meter at -6 dB, right meter full.
    Mockup mockup (GetParam(), -6.0, 0.0, true);
    const auto picture = renderComponent (mockup, 2.0f);
    writeSnapshot (picture, juce::String ("mockup_") + GetParam().name);
    Mockup idle (GetParam(), -100.0, -100.0, false);
    writeSnapshot (renderComponent (idle, 2.0f), juce::String ("mockup_") + GetParam().name + "_idle");

    const auto& left = GetParam().layout->leftMeter;
    const auto& right = GetParam().layout->rightMeter;
    // The slots are 3 wide, so 1.5 from the left edge is the middle of the bar, away from its
    // blended sides.
    const auto column = [] (const Rect& meter) { return meter.getX() + 1.5f; };
    // Accepts a strong green or a strong red, so the check holds whichever of the two dominates at
    // the probed row.
    const auto isBar = [] (juce::Colour c) { return c.getGreen() > 100 || c.getRed() > 150; };

    // The -6 dB mark is at meter row 1 + 6/50 * 241; the bar top lies within a pixel or two of it.
    const auto markRow = left.getY() + 1.0f + 6.0f / 50.0f * 241.0f;
    // For the talkback layout the mark lies at 91 + 1 + 28.92 = 120.92. The probes at 122.42 and
    // 118.42 must find bar and no bar, so the top of the bar is pinned to a span of 4 units.
    EXPECT_TRUE (isBar (pixelAt (picture, column (left), markRow + 1.5f, 2.0f)));
    EXPECT_FALSE (isBar (pixelAt (picture, column (left), markRow - 2.5f, 2.0f)));

    // A full meter runs from the top to the bottom of its slot.
    EXPECT_TRUE (isBar (pixelAt (picture, column (right), right.getY() + 1.5f, 2.0f)));
    EXPECT_TRUE (isBar (pixelAt (picture, column (right), right.getBottom() - 2.0f, 2.0f)));
}

INSTANTIATE_TEST_SUITE_P (Editors, EditorMockup, testing::ValuesIn (mockupCases), CaseName());
