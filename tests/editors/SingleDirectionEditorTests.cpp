// One source, compiled once per single-direction plug-in (the link plug-ins share a class name).
#include "CaseNames.h"
#include "ColourMatchers.h"
#include "EditorFixture.h"
#include "EditorProbes.h"
#include "MouseEvents.h"
#include "StretchedArtwork.h"

#include BM_TEST_EDITOR_HEADER

#include <BinaryData.h>
#include <EmbeddedFont.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using Processor = BM_TEST_PROCESSOR;

// What each plug-in's window is meant to look like.
struct Expected
{
    // Must equal JucePlugin_Name exactly for the row to be found; without its spaces and in lower
    // case it also begins the snapshot names.
    const char* pluginName;
    const char* title;
    const char* background;
    int backgroundSize;
    int captionX;
    const char* toggleId;
    // True where the toggle alone greys the logo, false where the processor must be muting as
    // well.
    bool toggleIsBypass;
    // False where both meters show the processor's first level and the second is ignored.
    bool twoChannels;
};

// The two pairs of plug-ins share their artwork, caption position and toggle within each pair, so
// only the names and titles differ there.
const Expected expectedLooks[] = {
    { "Brindlemoor Send", "SEND", BinaryData::sendReceiveBackground_png, BinaryData::sendReceiveBackground_pngSize, 236,
      ParameterIds::bypass, true, true },
    { "Brindlemoor Receive", "RECEIVE", BinaryData::sendReceiveBackground_png, BinaryData::sendReceiveBackground_pngSize, 236,
      ParameterIds::bypass, true, true },
    { "Brindlemoor Talkback Send", "TALKBACK SEND", BinaryData::talkbackLinkBackground_png,
      BinaryData::talkbackLinkBackground_pngSize, 244, ParameterIds::autoMute, false, false },
    { "Brindlemoor Talkback Receive", "TALKBACK RECEIVE", BinaryData::talkbackLinkBackground_png,
      BinaryData::talkbackLinkBackground_pngSize, 244, ParameterIds::autoMute, false, false },
};

// Returns a reference into the static table, which lets the fixture keep it as a reference member.
// A plug-in name without a row throws, so a newly added plug-in fails at once and is not measured
// against another one's look.
const Expected& expectedLook()
{
    for (const auto& look : expectedLooks)
        if (juce::String (look.pluginName) == JucePlugin_Name)
            return look;
    throw std::logic_error ("no expected look for " JucePlugin_Name);
}

const juce::Rectangle<int> leftMeterBounds { 198, 95, 3, 243 };
const juce::Rectangle<int> rightMeterBounds { 251, 95, 3, 243 };
const juce::Rectangle<int> logoBounds { 205, 20, 41, 13 };
// The strip ends at 139 + 169 = 308, which leaves 143 of the window's 451 pixels on its right. The
// background checks below use these same two margins.
const juce::Rectangle<int> panelBounds { 139, 0, 169, 588 };

// Tests change the processor's fields first and then call timerCallback themselves, because the
// meters, logo and panels pick up the processor's state on a tick. A change without a tick after
// it would leave them showing the old state.
class SingleEditor : public EditorFixture<Processor, SingleDirectionEditor>
{
protected:
    void connectWithLevels (double first, double second)
    {
        processor->deviceConnected = true;
        processor->firstLevelDb = first;
        processor->secondLevelDb = second;
    }

    // The toggle's parameter on, with the processor muting (which a bypass does not need).
    void silence (bool shouldBeSilent)
    {
        setParameter (look.toggleId, shouldBeSilent ? 1.0f : 0.0f);
        processor->autoMuted = shouldBeSilent;
    }

    // "Brindlemoor Talkback Send" in the state "idle" becomes "brindlemoortalkbacksend_idle", so
    // the builds of this source do not share snapshot names.
    juce::String snapshotName (const juce::String& state) const
    {
        return juce::String (look.pluginName).removeCharacters (" ").toLowerCase() + "_" + state;
    }

    // Must stay declared before background, whose initialiser reads it: members are initialised in
    // the order of their declaration.
    const Expected& look = expectedLook();
    const juce::Image background = stretchedArtwork (look.background, look.backgroundSize, 451, 588);
};
} // namespace

TEST_F (SingleEditor, IsAFixedWindowThatRefreshesEveryTenthOfASecond)
{
    expectFixedWindowRefreshingEveryTenthOfASecond();
}

TEST_F (SingleEditor, PlacesEveryControlWhereTheArtworkExpectsIt)
{
    expectPlacedAt ({
        { "logo", &editor->logo, logoBounds },
        { "trimKnob", editor->trimKnob.get(), { 178, 411, 95, 95 } },
        { "trimValueBox", editor->trimValueBox.get(), { 213, 499, 27, 14 } },
        { "leftMeter", &editor->leftMeter, leftMeterBounds },
        { "rightMeter", &editor->rightMeter, rightMeterBounds },
        { "peakDisplay", editor->peakDisplay.get(), { 198, 354, 54, 28 } },
        { "toggle", &editor->toggle, { 215, 549, 23, 14 } },
        { "statusPanel", editor->statusPanel.get(), panelBounds },
        { "bufferSizePanel", editor->bufferSizePanel.get(), panelBounds },
        { "instancePanel", editor->instancePanel.get(), panelBounds },
    });

    // JUCE draws later children in front of earlier ones, so the last child is the topmost.
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), editor->instancePanel.get());
}

TEST_F (SingleEditor, ShowsItsTitleOverItsBackground)
{
    const auto picture = render();
    writeSnapshot (picture, snapshotName ("idle"));

    // juce::Image copies share their pixels, so drawing the title on a plain copy would alter the
    // reference background too.
    auto expected = background.createCopy();
    {
        // The context lives in its own block so that drawing is finished before the pixels are
        // compared.
        juce::Graphics g (expected);
        // An alpha of 0xB2 is about 70 % opaque, so the artwork shows through the letters and the
        // title has to be drawn over the real background to match.
        g.setColour (juce::Colour (0xB2FFFFFF));
        g.setFont (makeEmbeddedFont (BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize).withHeight (16.0f));
        g.drawText (look.title, juce::Rectangle<float> (161.0f, 50.0f, 129.0f, 18.0f), juce::Justification::centred, true);
    }
    const juce::Rectangle<int> titleArea { 161, 50, 129, 18 };
    // If the title drew nothing here, the next check would be satisfied by an editor without a
    // title.
    ASSERT_GT (EditorProbes::differingPixels (expected, background, titleArea), 0);
    EXPECT_EQ (EditorProbes::differingPixels (picture, expected, titleArea), 0);

    // The dark surround outside the central strip is the background's own.
    EXPECT_EQ (EditorProbes::differingPixels (picture, background, { 0, 0, 139, 588 }), 0);
    EXPECT_EQ (EditorProbes::differingPixels (picture, background, { 308, 0, 143, 588 }), 0);
}

TEST_F (SingleEditor, MetersShowTheLevelsOfItsChannelsAndDropWhenTheDeviceGoes)
{
    // The two levels differ so that the channel routing shows: a two-channel plug-in puts -8 on
    // the right meter, a one-channel plug-in repeats -30 there.
    connectWithLevels (-30.0, -8.0);
    editor->timerCallback();

    EXPECT_DOUBLE_EQ (editor->leftMeter.getValue(), -30.0);
    EXPECT_DOUBLE_EQ (editor->rightMeter.getValue(), look.twoChannels ? -8.0 : -30.0);
    const auto picture = render();
    writeSnapshot (picture, snapshotName ("connected"));
    EXPECT_TRUE (coloursNear (EditorProbes::meterPixel (picture, leftMeterBounds, 10), EditorProbes::meterGreen, 2));
    EXPECT_TRUE (coloursNear (EditorProbes::meterPixel (picture, rightMeterBounds, 10), EditorProbes::meterGreen, 2));

    // The readout follows the louder meter.
    EXPECT_DOUBLE_EQ (editor->peakDisplay->peakDb, look.twoChannels ? -8.0 : -30.0);

    // The levels are left at -30 and -8, so the drop to -50 can only come from the lost
    // connection.
    processor->deviceConnected = false;
    editor->timerCallback();
    EXPECT_DOUBLE_EQ (editor->leftMeter.getValue(), -50.0);
    EXPECT_DOUBLE_EQ (editor->rightMeter.getValue(), -50.0);
    const auto disconnected = render();
    writeSnapshot (disconnected, snapshotName ("disconnected"));
    // At its minimum a meter paints nothing, and the artwork beneath must show unchanged.
    EXPECT_EQ (EditorProbes::differingPixels (disconnected, background, leftMeterBounds), 0);
    EXPECT_EQ (EditorProbes::differingPixels (disconnected, background, rightMeterBounds), 0);
}

TEST_F (SingleEditor, ARisingLevelRaisesThePeakReadoutAndRestartsTheHold)
{
    connectWithLevels (-40.0, -45.0);
    editor->timerCallback();
    // Stopped by hand so that a running timer after the next tick proves that the tick restarted
    // it.
    editor->peakDisplay->stopTimer();

    connectWithLevels (-20.0, -45.0);
    editor->timerCallback();
    EXPECT_DOUBLE_EQ (editor->peakDisplay->peakDb, -20.0);
    EXPECT_EQ (editor->peakDisplay->getButtonText(), "-20");
    EXPECT_TRUE (editor->peakDisplay->isTimerRunning());

    editor->peakDisplay->stopTimer();
    // -25 is louder than nothing but lower than the held -20, so neither the readout nor its
    // stopped hold may change. The second level stays at -45 throughout and never becomes the
    // louder one.
    connectWithLevels (-25.0, -45.0);
    editor->timerCallback();
    EXPECT_DOUBLE_EQ (editor->peakDisplay->peakDb, -20.0);
    EXPECT_FALSE (editor->peakDisplay->isTimerRunning());
}

TEST_F (SingleEditor, LogoIsGreyWhileSilencedAndFadesInAgain)
{
    silence (true);
    editor->timerCallback();
    EXPECT_FALSE (editor->logo.active);
    auto picture = render();
    writeSnapshot (picture, snapshotName ("silenced"));
    auto pixels = EditorProbes::logoPixels (picture, background, logoBounds);
    // Counting both colours tells a grey logo from one that is missing: no orange alone would also
    // be true of an empty area.
    EXPECT_EQ (pixels.orange, 0);
    EXPECT_GT (pixels.grey, 20);

    silence (false);
    editor->timerCallback();
    EXPECT_TRUE (editor->logo.active);
    // The tick only starts the fade. No messages are pumped before this line, so the logo's own
    // timer has not raised the alpha yet.
    EXPECT_FLOAT_EQ (editor->logo.fadeAlpha, 0.0f);
    EXPECT_TRUE (editor->logo.isTimerRunning());
}

TEST_F (SingleEditor, TheToggleAloneDecidesOnlyForABypass)
{
    // Toggle on, processor not muting: a bypass greys the logo, an auto-mute does not.
    setParameter (look.toggleId, 1.0f);
    editor->timerCallback();
    // For a bypass the expected value is false, a grey logo; for an auto-mute it is true, a lit
    // one.
    EXPECT_EQ (editor->logo.active, ! look.toggleIsBypass);
}

namespace
{
struct CaptionCase
{
    const char* name;
    float toggle;
    const char* text;
    const char* fontData;
    int fontSize;
};

class SingleCaption : public SingleEditor, public testing::WithParamInterface<CaptionCase>
{};

// The state changes the weight of the font as well as the word, so each row brings its own font
// data.
const CaptionCase captionCases[] = {
    { "On", 1.0f, "ON", BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize },
    { "Off", 0.0f, "OFF", BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize },
};
} // namespace

TEST_P (SingleCaption, FollowsTheToggleRightOfItsArtworkCaption)
{
    // The test makes no timerCallback call of its own, since the caption is expected to follow the
    // parameter and not the refresh.
    setParameter (look.toggleId, GetParam().toggle);
    // The left edge comes from the plug-in's row, 236 or 244, because the two backgrounds place
    // their printed caption differently.
    const juce::Rectangle<int> captionBounds { look.captionX, 568, 20, 11 };
    const auto expected = EditorProbes::backgroundWithCaption (background, GetParam().text, GetParam().fontData,
                                                               GetParam().fontSize, captionBounds);
    EXPECT_EQ (EditorProbes::differingPixels (render(), expected, captionBounds), 0);
}

INSTANTIATE_TEST_SUITE_P (States, SingleCaption, testing::ValuesIn (captionCases), CaseName());

namespace
{
class SinglePanels : public SingleEditor, public testing::WithParamInterface<PanelCase>
{};

// The first three rows also show the precedence. Status sets the same two flags as BufferSize and
// wins by its text, and BufferSize differs from AnotherInstance only in its first flag. The -1
// means that no panel may be visible.
const PanelCase panelCases[] = {
    { "Status", "Could not open \"To BM\"", true, false, PopupKind::status },
    { "BufferSize", "", true, false, PopupKind::bufferSize },
    { "AnotherInstance", "", false, false, PopupKind::anotherInstance },
    { "None", "", false, true, -1 },
};
} // namespace

TEST_P (SinglePanels, CoverOnlyTheCentralStrip)
{
    const auto& p = GetParam();
    // Taken before the case is reported, as the reference for what the panel covers and what it
    // must leave alone.
    const auto withoutPanel = render();
    reportPanelCase (p);
    expectOnlyPanelVisible (p.visiblePanel);

    const auto picture = render();
    writeSnapshot (picture, snapshotName (juce::String ("panel_") + p.name));
    EXPECT_EQ (EditorProbes::differingPixelsOutside (picture, withoutPanel, panelBounds), 0);
    if (p.visiblePanel >= 0)
    {
        // The panel must change more than 169 * 400 = 67600 of its 99372 pixels, about two thirds,
        // so a message without the artwork behind it would not pass.
        EXPECT_GT (EditorProbes::differingPixels (picture, withoutPanel, panelBounds), panelBounds.getWidth() * 400);
    }

    // Clicks inside a visible panel reach the panel, not the knob beneath it; the margins stay the editor's.
    editor->setVisible (true);
    // Stays null for -1, in which case the knob itself is expected to be hit.
    const auto* visiblePanel = p.visiblePanel == PopupKind::status            ? editor->statusPanel.get()
                               : p.visiblePanel == PopupKind::bufferSize      ? editor->bufferSizePanel.get()
                               : p.visiblePanel == PopupKind::anotherInstance ? editor->instancePanel.get()
                                                                              : nullptr;
    // The centre is (225, 458), inside the strip from 139 to 308, so a visible panel has to lie
    // over it.
    const auto knobCentre = editor->trimKnob->getBounds().getCentre();
    const juce::Component* knobOrPanel = editor->trimKnob.get();
    if (visiblePanel != nullptr)
        knobOrPanel = visiblePanel;
    // getComponentAt finds nothing in a hidden component, which is why the editor is made visible
    // first.
    EXPECT_EQ (editor->getComponentAt (knobCentre), knobOrPanel);
    EXPECT_EQ (editor->getComponentAt (juce::Point<int> { 60, 300 }), editor.get());
}

INSTANTIATE_TEST_SUITE_P (States, SinglePanels, testing::ValuesIn (panelCases), CaseName());

TEST_F (SingleEditor, TheInstancePanelNamesThePlugInAndLinksToTheArticle)
{
    // The fixture's processor is still alive, so this one is not the only instance and its editor
    // has to say so.
    auto second = createPluginInstance<Processor>();
    const auto secondEditor = createEditorFor (*second);
    // With the timer stopped, the explicit call below is the only tick this editor gets.
    secondEditor->stopTimer();
    secondEditor->timerCallback();

    ASSERT_TRUE (secondEditor->instancePanel->isVisible());
    EXPECT_EQ (secondEditor->instancePanel->message, juce::String ("Only one instance of the ") + look.pluginName
                                                         + " plugin can be used at a time. It appears that another "
                                                           "instance is already in use.");

    EXPECT_EQ (clickInstancePanelLink (*secondEditor),
               std::vector<juce::String> {
                   "http://support.brindlemoor.com/en/articles/5478864-another-instance-of-this-plugin-is-open" });
}

TEST_F (SingleEditor, DraggingAndDoubleClickingTheTrimKnobMoveTheSmootherTarget)
{
    auto& knob = *editor->trimKnob;
    dragFromCentre (knob, { 0.0f, 50.0f });

    const auto dragged = (float) knob.getValue();
    // Makes sure that the drag moved the knob; an ignored drag would leave both values at zero and
    // the comparison below would pass for nothing.
    ASSERT_LT (dragged, -1.0f);
    // Called before each read of the target so that the read sees the knob's latest request.
    processor->trimSmoothed.takeRequestedTarget();
    EXPECT_FLOAT_EQ (processor->trimSmoothed.getTargetValue(), dragged);

    knob.mouseDoubleClick (mouseEventOn (knob, {}, 2));
    processor->trimSmoothed.takeRequestedTarget();
    EXPECT_FLOAT_EQ (processor->trimSmoothed.getTargetValue(), 0.0f);
}
