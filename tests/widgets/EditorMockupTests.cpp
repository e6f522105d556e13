// Whole-window pictures of the widgets laid over the embedded artwork at the editors' bounds,
// written under the build tree so that a person can judge how artwork and widgets line up.

#include "CaseNames.h"
#include "ColourMatchers.h"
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
using Rect = juce::Rectangle<int>;

struct MockupLayout
{
    const char* name;
    const char* background;
    int backgroundSize;
    Rect logo;
    std::vector<Rect> knobs, valueBoxes, knobShadows;
    Rect leftMeter, rightMeter;
    std::vector<Rect> peakReadouts;
    Rect toggle;
    juce::Rectangle<float> onOffText;
    juce::String title;   // empty: LOCAL / REMOTE captions instead
};

// A stand-in for an editor window: background, knob shadows, captions and the widgets.
class Mockup : public juce::Component
{
public:
    Mockup (const MockupLayout& layoutToUse, double leftDb, double rightDb, bool toggleOn)
        : layout (layoutToUse),
          background (juce::ImageCache::getFromMemory (layout.background, layout.backgroundSize)),
          knobShadow (juce::ImageCache::getFromMemory (BinaryData::knobShadow_png, BinaryData::knobShadow_pngSize)),
          labelFont (makeEmbeddedFont (BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize)),
          offFont (makeEmbeddedFont (BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize))
    {
        addAndMakeVisible (logo);

        for (size_t i = 0; i < layout.knobs.size(); ++i)
        {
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
        setSize (451, 588);
    }

    void resized() override
    {
        logo.setBounds (layout.logo);
        leftMeter.setBounds (layout.leftMeter);
        rightMeter.setBounds (layout.rightMeter);
        toggle.setBounds (layout.toggle);

        for (size_t i = 0; i < knobs.size(); ++i)
        {
            knobs[i]->setBounds (layout.knobs[i]);
            boxes[i]->setBounds (layout.valueBoxes[i]);
        }

        for (size_t i = 0; i < readouts.size(); ++i)
            readouts[i]->setBounds (layout.peakReadouts[i]);
    }

    void paint (juce::Graphics& g) override
    {
        g.drawImage (background, getLocalBounds().toFloat());

        for (const auto& shadow : layout.knobShadows)
            g.drawImage (knobShadow, shadow.toFloat());

        g.setColour (juce::Colour (0xB2FFFFFF));
        g.setFont (labelFont.withHeight (16.0f));

        if (layout.title.isEmpty())
        {
            g.drawFittedText ("LOCAL", 136, 50, 100, 18, juce::Justification::centredLeft, 1);
            g.drawFittedText ("REMOTE", 217, 50, 100, 18, juce::Justification::centredRight, 1);
        }
        else
        {
            g.drawText (layout.title, juce::Rectangle<float> (161.0f, 50.0f, 129.0f, 18.0f), juce::Justification::centred, true);
        }

        const auto on = toggle.getToggleState();
        g.setFont ((on ? labelFont : offFont).withHeight (11.0f));
        g.drawFittedText (on ? "ON" : "OFF", layout.onOffText.toNearestInt(), juce::Justification::centred, 1);
    }

    const MockupLayout& layout;
    juce::Image background, knobShadow;
    juce::Font labelFont, offFont;
    LogoComponent logo;
    std::vector<std::unique_ptr<EditorTrimKnob>> knobs;
    std::vector<std::unique_ptr<KnobValueBox>> boxes;
    Meter leftMeter, rightMeter;
    std::vector<std::unique_ptr<juce::TextButton>> readouts;
    BmToggleButton toggle;
};

const MockupLayout talkbackLayout { "talkback", BinaryData::talkbackBackground_png, BinaryData::talkbackBackground_pngSize,
                                    { 203, 26, 41, 13 },
                                    { { 104, 435, 95, 95 }, { 250, 435, 95, 95 } },
                                    { { 138, 524, 27, 14 }, { 284, 524, 27, 14 } },
                                    { { 111, 456, 85, 85 }, { 257, 456, 85, 85 } },
                                    { 152, 91, 3, 243 }, { 295, 91, 3, 243 },
                                    { { 126, 354, 54, 28 }, { 269, 354, 54, 28 } },
                                    { 214, 549, 23, 14 }, { 242.0f, 571.0f, 20.0f, 11.0f }, {} };

MockupLayout singleLayout (const char* name, const char* background, int size, float onOffX, const char* title)
{
    return { name, background, size, { 205, 20, 41, 13 },
             { { 178, 411, 95, 95 } }, { { 213, 499, 27, 14 } }, { { 183, 434, 85, 85 } },
             { 198, 95, 3, 243 }, { 251, 95, 3, 243 }, { { 198, 354, 54, 28 } },
             { 215, 549, 23, 14 }, { onOffX, 568.0f, 20.0f, 11.0f }, title };
}

const MockupLayout sendLayout = singleLayout ("send", BinaryData::sendReceiveBackground_png,
                                              BinaryData::sendReceiveBackground_pngSize, 236.0f, "SEND");
const MockupLayout talkbackSendLayout = singleLayout ("talkbackSend", BinaryData::talkbackLinkBackground_png,
                                                      BinaryData::talkbackLinkBackground_pngSize, 244.0f, "TALKBACK SEND");

class EditorMockup : public testing::TestWithParam<MockupLayout>
{
};
} // namespace

TEST_P (EditorMockup, MeterBarsFillTheirSlotsUpToTheScaleMarks)
{
    // Left meter at -6 dB, right meter full.
    Mockup mockup (GetParam(), -6.0, 0.0, true);
    const auto picture = renderComponent (mockup, 2.0f);
    writeSnapshot (picture, juce::String ("mockup_") + GetParam().name);
    Mockup idle (GetParam(), -100.0, -100.0, false);
    writeSnapshot (renderComponent (idle, 2.0f), juce::String ("mockup_") + GetParam().name + "_idle");

    const auto& left = GetParam().leftMeter;
    const auto& right = GetParam().rightMeter;
    const auto column = [] (const Rect& meter) { return (float) meter.getX() + 1.5f; };
    const auto isBar = [] (juce::Colour c) { return c.getGreen() > 100 || c.getRed() > 150; };

    // The -6 dB mark is at meter row 1 + 6/50 * 241; the bar top lies within a pixel or two of it.
    const auto markRow = (float) left.getY() + 1.0f + 6.0f / 50.0f * 241.0f;
    EXPECT_TRUE (isBar (pixelAt (picture, column (left), markRow + 1.5f, 2.0f)));
    EXPECT_FALSE (isBar (pixelAt (picture, column (left), markRow - 2.5f, 2.0f)));

    // A full meter runs from the top to the bottom of its slot.
    EXPECT_TRUE (isBar (pixelAt (picture, column (right), (float) right.getY() + 1.5f, 2.0f)));
    EXPECT_TRUE (isBar (pixelAt (picture, column (right), (float) right.getBottom() - 2.0f, 2.0f)));
}

INSTANTIATE_TEST_SUITE_P (Editors, EditorMockup, testing::Values (talkbackLayout, sendLayout, talkbackSendLayout),
                          CaseName());
