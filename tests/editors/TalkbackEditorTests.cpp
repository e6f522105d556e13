/*
 * Tests the talkback editor by putting its processor into a state, running one refresh by hand and
 * then reading the controls or comparing a render with the bare background. The fixture supplies
 * the processor, the editor and a reference image at window size, and the meters, logo and panels
 * change only on a timerCallback. Trim and toggle tests also run the other way, from a control to
 * the parameter and the smoother. Tables of cases cover the logo's states, the caption's fonts and
 * the order in which the three panels take precedence.
 */
#include "CaseNames.h"
#include "ColourMatchers.h"
#include "EditorFixture.h"
#include "EditorProbes.h"
#include "MouseEvents.h"
#include "StretchedArtwork.h"

#include "talkback/PluginEditor.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
const juce::Rectangle<int> localMeterBounds { 152, 91, 3, 243 };
const juce::Rectangle<int> remoteMeterBounds { 295, 91, 3, 243 };
const juce::Rectangle<int> logoBounds { 203, 26, 41, 13 };
// The panel spans 56 to 394, leaving margins of 56 and 57 pixels in the 451 pixel window. Points
// in those margins must still belong to the editor.
const juce::Rectangle<int> panelBounds { 56, 0, 338, 588 };
const juce::Rectangle<int> captionBounds { 242, 571, 20, 11 };

using Editor = BrindlemoorTalkbackAudioProcessorEditor;
using Processor = BrindlemoorTalkbackAudioProcessor;

class TalkbackEditor : public EditorFixture<Processor, Editor>
{
protected:
    // Changes the processor only; the meters and readouts keep their old values until the next
    // timerCallback. The local side is the level sent to the device, the remote side the one
    // coming from it.
    void connectWithLevels (double local, double remote)
    {
        processor->deviceConnected = true;
        processor->toDeviceLevelDb = local;
        processor->fromDeviceLevelDb = remote;
    }

    // The window's artwork without any control on it, at the size of a render so that the two can
    // be compared pixel by pixel.
    const juce::Image background =
        stretchedArtwork (BinaryData::talkbackBackground_png, BinaryData::talkbackBackground_pngSize, 451, 588);
};
} // namespace

TEST_F (TalkbackEditor, IsAFixedWindowThatRefreshesEveryTenthOfASecond)
{
    expectFixedWindowRefreshingEveryTenthOfASecond();
}

TEST_F (TalkbackEditor, PlacesEveryControlWhereTheArtworkExpectsIt)
{
    expectPlacedAt ({
        { "logo", &editor->logo, logoBounds },
        { "inTrimKnob", editor->inTrimKnob.get(), { 104, 435, 95, 95 } },
        { "inTrimValueBox", editor->inTrimValueBox.get(), { 138, 524, 27, 14 } },
        { "outTrimKnob", editor->outTrimKnob.get(), { 250, 435, 95, 95 } },
        { "outTrimValueBox", editor->outTrimValueBox.get(), { 284, 524, 27, 14 } },
        { "localMeter", &editor->localMeter, localMeterBounds },
        { "remoteMeter", &editor->remoteMeter, remoteMeterBounds },
        { "localPeak", editor->localPeak.get(), { 126, 354, 54, 28 } },
        { "remotePeak", editor->remotePeak.get(), { 269, 354, 54, 28 } },
        { "autoMuteToggle", &editor->autoMuteToggle, { 214, 549, 23, 14 } },
        { "statusPanel", editor->statusPanel.get(), panelBounds },
        { "bufferSizePanel", editor->bufferSizePanel.get(), panelBounds },
        { "instancePanel", editor->instancePanel.get(), panelBounds },
    });

    // The panels lie above every control.
    const auto count = editor->getNumChildComponents();
    // JUCE draws later children in front, so the last three places put the panels over the
    // controls, with the instance panel topmost.
    EXPECT_EQ (editor->getChildComponent (count - 3), editor->statusPanel.get());
    EXPECT_EQ (editor->getChildComponent (count - 2), editor->bufferSizePanel.get());
    EXPECT_EQ (editor->getChildComponent (count - 1), editor->instancePanel.get());
}

TEST_F (TalkbackEditor, ConnectedMetersFollowBothLevelsAndDropToTheirMinimumWhenTheDeviceGoes)
{
    // The levels are far apart so that one height in the bar can tell the meters apart: at 222 of
    // 243 pixels the local meter is filled and the remote one is not.
    connectWithLevels (-3.0, -20.0);
    editor->timerCallback();

    EXPECT_DOUBLE_EQ (editor->localMeter.getValue(), -3.0);
    EXPECT_DOUBLE_EQ (editor->remoteMeter.getValue(), -20.0);
    const auto connected = render();
    writeSnapshot (connected, "talkback_connected");

    // Low in the bar: solid green on both; high up only the louder local meter reaches.
    EXPECT_TRUE (coloursNear (EditorProbes::meterPixel (connected, localMeterBounds, 20), EditorProbes::meterGreen, 2));
    EXPECT_TRUE (coloursNear (EditorProbes::meterPixel (connected, remoteMeterBounds, 20), EditorProbes::meterGreen, 2));
    const auto nearTop = EditorProbes::meterPixel (connected, localMeterBounds, 222);
    // Much red and little green means that the top of the bar has left the green range.
    EXPECT_GT (nearTop.getRed(), 150);
    EXPECT_LT (nearTop.getGreen(), 100);
    // Above its level a meter paints nothing, so the pixel must be the artwork's own.
    EXPECT_EQ (EditorProbes::meterPixel (connected, remoteMeterBounds, 222),
               EditorProbes::meterPixel (background, remoteMeterBounds, 222));

    // The processor keeps its levels of -3 and -20, so the fall to -50 is caused by the connection
    // alone.
    processor->deviceConnected = false;
    editor->timerCallback();

    EXPECT_DOUBLE_EQ (editor->localMeter.getValue(), -50.0);
    EXPECT_DOUBLE_EQ (editor->remoteMeter.getValue(), -50.0);
    const auto disconnected = render();
    writeSnapshot (disconnected, "talkback_disconnected");
    EXPECT_EQ (EditorProbes::differingPixels (disconnected, background, localMeterBounds), 0);
    EXPECT_EQ (EditorProbes::differingPixels (disconnected, background, remoteMeterBounds), 0);
}

TEST_F (TalkbackEditor, MetersStayEmptyUntilTheFirstTick)
{
    // There is deliberately no tick after this: a render by itself must not fetch levels from the
    // processor.
    connectWithLevels (-3.0, -3.0);
    const auto picture = render();

    EXPECT_EQ (EditorProbes::differingPixels (picture, background, localMeterBounds), 0);
    EXPECT_EQ (EditorProbes::differingPixels (picture, background, remoteMeterBounds), 0);
}

TEST_F (TalkbackEditor, ARisingLevelRaisesItsPeakReadoutAndRestartsTheHold)
{
    connectWithLevels (-30.0, -40.0);
    editor->timerCallback();
    EXPECT_DOUBLE_EQ (editor->localPeak->peakDb, -30.0);
    // Whole values are shown without a decimal: -30.0 reads "-30", while -12.3 below keeps its
    // digit.
    EXPECT_EQ (editor->localPeak->getButtonText(), "-30");
    EXPECT_DOUBLE_EQ (editor->remotePeak->peakDb, -40.0);

    // A hold period that is over shows whether the tick starts a new one.
    editor->localPeak->stopTimer();
    editor->remotePeak->stopTimer();
    // One call covers both directions: local rises from -30 to -12.3 and must restart its hold,
    // remote falls from -40 to -45 and must not.
    connectWithLevels (-12.3, -45.0);
    editor->timerCallback();

    EXPECT_DOUBLE_EQ (editor->localPeak->peakDb, -12.3);
    EXPECT_EQ (editor->localPeak->getButtonText(), "-12.3");
    EXPECT_TRUE (editor->localPeak->isTimerRunning());
    // JUCE timer intervals are in milliseconds, so a peak is held for three seconds.
    EXPECT_EQ (editor->localPeak->getTimerInterval(), 3000);

    // Lower: the held value and its (stopped) hold stay as they were.
    EXPECT_DOUBLE_EQ (editor->remotePeak->peakDb, -40.0);
    EXPECT_EQ (editor->remotePeak->getButtonText(), "-40");
    EXPECT_FALSE (editor->remotePeak->isTimerRunning());
}

namespace
{
struct LogoCase
{
    const char* name;
    float autoMuteParameter;
    bool autoMuted;
    bool lit;
};

class TalkbackLogo : public TalkbackEditor, public testing::WithParamInterface<LogoCase>
{};

// All four combinations are listed because neither condition is enough alone: the logo goes grey
// only when the parameter is on and the processor is muting.
const LogoCase logoCases[] = {
    { "AutoMuteOffIdle", 0.0f, false, true },
    { "AutoMuteOffMuted", 0.0f, true, true },
    { "AutoMuteOnIdle", 1.0f, false, true },
    { "AutoMuteOnMuted", 1.0f, true, false },
};
} // namespace

TEST_P (TalkbackLogo, IsGreyOnlyWhileAutoMuteIsEngaged)
{
    setParameter (ParameterIds::autoMute, GetParam().autoMuteParameter);
    // Set directly, so no audio has to be processed to bring about the muted state.
    processor->autoMuted = GetParam().autoMuted;
    editor->timerCallback();

    EXPECT_EQ (editor->logo.active, GetParam().lit);
    const auto picture = render();
    writeSnapshot (picture, juce::String ("talkback_logo_") + GetParam().name);
    const auto pixels = EditorProbes::logoPixels (picture, background, logoBounds);
    // Each branch wants more than 20 pixels of one colour and none of the other, so a missing logo
    // fails as well as a half-recoloured one.
    if (GetParam().lit)
    {
        EXPECT_GT (pixels.orange, 20);
        EXPECT_EQ (pixels.grey, 0);
    }
    else
    {
        EXPECT_EQ (pixels.orange, 0);
        EXPECT_GT (pixels.grey, 20);
    }
}

INSTANTIATE_TEST_SUITE_P (States, TalkbackLogo, testing::ValuesIn (logoCases), CaseName());

TEST_F (TalkbackEditor, LogoFadesInWhenPlaybackStops)
{
    setParameter (ParameterIds::autoMute, 1.0f);
    processor->autoMuted = true;
    editor->timerCallback();
    // The fade belongs to the change from grey to lit, so the logo has to be grey before the next
    // step can show anything.
    ASSERT_FALSE (editor->logo.active);

    processor->autoMuted = false;
    editor->timerCallback();

    EXPECT_TRUE (editor->logo.active);
    // The logo is already active but still fully faded out; its own timer, not the editor's tick,
    // has to raise the alpha.
    EXPECT_FLOAT_EQ (editor->logo.fadeAlpha, 0.0f);
    EXPECT_TRUE (editor->logo.isTimerRunning());
    // 33 milliseconds give about 30 fade steps a second.
    EXPECT_EQ (editor->logo.getTimerInterval(), 33);

    // An unchanged state leaves a running fade alone.
    editor->logo.fadeAlpha = 0.5f;
    // The state is the same as on the tick before. Restarting the fade on each tick would put the
    // alpha back to 0 and the logo would never finish appearing.
    editor->timerCallback();
    EXPECT_FLOAT_EQ (editor->logo.fadeAlpha, 0.5f);
}

namespace
{
struct CaptionCase
{
    const char* name;
    float autoMute;
    const char* text;
    const char* fontData;
    int fontSize;
    // The font of the opposite state, used to draw the same word wrongly for comparison.
    const char* otherFontData;
    int otherFontSize;
};

class TalkbackCaption : public TalkbackEditor, public testing::WithParamInterface<CaptionCase>
{};

const CaptionCase captionCases[] = {
    { "On", 1.0f, "ON", BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize, BinaryData::OpenSansLight_ttf,
      BinaryData::OpenSansLight_ttfSize },
    { "Off", 0.0f, "OFF", BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize, BinaryData::OpenSansSemiBold_ttf,
      BinaryData::OpenSansSemiBold_ttfSize },
};
} // namespace

TEST_P (TalkbackCaption, FollowsTheToggleInItsFont)
{
    setParameter (ParameterIds::autoMute, GetParam().autoMute);
    // The parameter has to reach the button first; otherwise a wrong caption below could not be
    // told from a toggle that never moved.
    ASSERT_EQ (editor->autoMuteToggle.getToggleState(), GetParam().autoMute > 0.5f);

    const auto picture = render();
    writeSnapshot (picture, juce::String ("talkback_caption_") + GetParam().name);
    const auto& p = GetParam();
    const auto expected = EditorProbes::backgroundWithCaption (background, p.text, p.fontData, p.fontSize, captionBounds);
    const auto otherFont =
        EditorProbes::backgroundWithCaption (background, p.text, p.otherFontData, p.otherFontSize, captionBounds);

    // If both fonts gave the same pixels in this small area, the last check could not tell which
    // one the editor used.
    ASSERT_GT (EditorProbes::differingPixels (expected, otherFont, captionBounds), 0);
    EXPECT_EQ (EditorProbes::differingPixels (picture, expected, captionBounds), 0);
}

INSTANTIATE_TEST_SUITE_P (States, TalkbackCaption, testing::ValuesIn (captionCases), CaseName());

TEST_F (TalkbackEditor, ClickingTheToggleChangesAutoMuteAndItsCaption)
{
    // The starting state is read and not assumed, so the test holds whatever the parameter's
    // default is.
    const auto wasOn = editor->autoMuteToggle.getToggleState();
    const auto before = render();
    editor->autoMuteToggle.triggerClick();
    // triggerClick is asynchronous, so messages are pumped until the state flips, for at most two
    // seconds. The old state is captured by value to compare against.
    ASSERT_TRUE (pumpMessagesUntil ([this, wasOn] { return editor->autoMuteToggle.getToggleState() != wasOn; }, 2000));

    // The click must reach the parameter that the processor reads, not just the button: on becomes
    // 0, off becomes 1.
    EXPECT_FLOAT_EQ (processor->autoMuteParam->load(), wasOn ? 0.0f : 1.0f);
    EXPECT_GT (EditorProbes::differingPixels (render(), before, captionBounds), 0);
}

namespace
{
class TalkbackPanels : public TalkbackEditor, public testing::WithParamInterface<PanelCase>
{};

// The order is status, buffer size, another instance. StatusWinsOverBufferSize raises all three
// conditions at once, and the rows with a single cause show that each panel can also appear by
// itself.
const PanelCase panelCases[] = {
    { "None", "", false, true, -1 },
    { "Status", "Could not open \"To BM Talkback\"", false, true, PopupKind::status },
    { "StatusWinsOverAnotherInstance", "Could not open \"To BM Talkback\"", false, false, PopupKind::status },
    { "StatusWinsOverBufferSize", "Could not open \"To BM Talkback\"", true, false, PopupKind::status },
    { "BufferSize", "", true, true, PopupKind::bufferSize },
    { "BufferSizeWinsOverAnotherInstance", "", true, false, PopupKind::bufferSize },
    { "AnotherInstance", "", false, false, PopupKind::anotherInstance },
};
} // namespace

TEST_P (TalkbackPanels, ShowAtMostOneInOrderOfPrecedence)
{
    const auto& p = GetParam();
    // Rendered before the case is reported, because it is the picture without any panel that the
    // later checks rely on.
    const auto withoutPanel = render();
    reportPanelCase (p);
    expectOnlyPanelVisible (p.visiblePanel);
    if (p.visiblePanel == PopupKind::status)
    {
        // The panel keeps the text as the processor gave it; the quotes around it belong to the
        // drawing.
        EXPECT_EQ (editor->statusPanel->message, p.statusText);
    }

    const auto picture = render();
    writeSnapshot (picture, juce::String ("talkback_panel_") + p.name);

    // A panel covers only its rectangle; the window's margins stay as they were.
    EXPECT_EQ (EditorProbes::differingPixelsOutside (picture, withoutPanel, panelBounds), 0);
    if (p.visiblePanel >= 0)
    {
        // More than 338 * 400 = 135200 of the panel's 198744 pixels must change, which the message
        // text alone would not bring about.
        EXPECT_GT (EditorProbes::differingPixels (picture, withoutPanel, panelBounds), panelBounds.getWidth() * 400);
    }
}

INSTANTIATE_TEST_SUITE_P (States, TalkbackPanels, testing::ValuesIn (panelCases), CaseName());

TEST_F (TalkbackEditor, StatusPanelHidesOnceTheTextIsGone)
{
    processor->statusMessage.set ("Device failed");
    // Set from the start, so a second panel is waiting behind the status text and has to appear as
    // soon as that text is cleared.
    processor->onlyInstance = false;
    editor->timerCallback();
    ASSERT_TRUE (editor->statusPanel->isVisible());

    processor->statusMessage.set ({});
    editor->timerCallback();
    EXPECT_FALSE (editor->statusPanel->isVisible());
    EXPECT_TRUE (editor->instancePanel->isVisible());
}

TEST_F (TalkbackEditor, ASecondInstanceShowsTheAnotherInstancePanelWithItsName)
{
    // Created while the fixture's processor is alive, which is what makes it the second instance.
    auto second = createPluginInstance<Processor>();
    ASSERT_FALSE (second->onlyInstance);
    const auto secondEditor = createEditorFor (*second);
    // Leaves the explicit call below as this editor's only tick.
    secondEditor->stopTimer();
    secondEditor->timerCallback();

    EXPECT_TRUE (secondEditor->instancePanel->isVisible());
    EXPECT_EQ (secondEditor->instancePanel->message,
               "Only one instance of the Brindlemoor Talkback plugin can be used at a time. "
               "It appears that another instance is already in use.");
    writeSnapshot (renderComponent (*secondEditor), "talkback_panel_second_instance");

    // The first instance keeps its standing when another one arrives, so its own editor must not
    // show the panel.
    editor->timerCallback();
    EXPECT_FALSE (editor->instancePanel->isVisible());
}

TEST_F (TalkbackEditor, AVisiblePanelTakesTheClicksInsideItsRectangle)
{
    // The centre is (151, 482), inside the panel's rectangle, so the same point can be asked about
    // before and after the panel appears.
    const auto knobCentre = editor->inTrimKnob->getBounds().getCentre();
    const juce::Point<int> margin { 20, 300 };
    // getComponentAt skips hidden components, so without this the lookups would find nothing.
    editor->setVisible (true);
    EXPECT_EQ (editor->getComponentAt (knobCentre), editor->inTrimKnob.get());

    processor->onlyInstance = false;
    editor->timerCallback();

    EXPECT_EQ (editor->getComponentAt (knobCentre), editor->instancePanel.get());
    EXPECT_EQ (editor->getComponentAt (margin), editor.get());
    // The button's bounds are relative to the panel, so the panel's position is added to get a
    // point in the editor. With the wide link at (58, 529), sized 222 by 32, the centre is (169,
    // 545), and the panel's offset of 56 makes it (225, 545).
    const auto linkCentre =
        editor->instancePanel->linkButton.getBoundsInParent().getCentre() + editor->instancePanel->getPosition();
    EXPECT_EQ (editor->getComponentAt (linkCentre), &editor->instancePanel->linkButton);
}

TEST_F (TalkbackEditor, TheInstancePanelsLinkOpensTheSupportArticle)
{
    // Setting the flag is enough to bring up the panel, so no second processor is needed here.
    processor->onlyInstance = false;
    editor->timerCallback();

    EXPECT_EQ (clickInstancePanelLink (*editor),
               std::vector<juce::String> {
                   "http://support.brindlemoor.com/en/articles/5478864-another-instance-of-this-plugin-is-open" });
}

TEST_F (TalkbackEditor, DraggingATrimKnobMovesItsSmootherTarget)
{
    auto& knob = *editor->outTrimKnob;
    // Dragging downwards lowers the trim, hence the negative value expected below.
    dragFromCentre (knob, { 0.0f, 60.0f });

    const auto knobValue = (float) knob.getValue();
    // Without this guard a drag that did nothing would pass, since all the compared values would
    // still be zero.
    ASSERT_LT (knobValue, -1.0f);
    processor->outTrimSmoothed.takeRequestedTarget();
    processor->inTrimSmoothed.takeRequestedTarget();
    EXPECT_FLOAT_EQ (processor->outTrimSmoothed.getTargetValue(), knobValue);
    EXPECT_FLOAT_EQ (processor->outTrimParam->load(), knobValue);
    // The other trim must stay at zero, which catches a knob wired to the wrong smoother.
    EXPECT_FLOAT_EQ (processor->inTrimSmoothed.getTargetValue(), 0.0f);
}

TEST_F (TalkbackEditor, DoubleClickingATrimKnobReturnsItAndItsSmootherToZero)
{
    // Starts well away from zero, and the target is confirmed below, so that the return to zero is
    // a real change.
    setParameter (ParameterIds::inTrim, -18.0f);
    processor->inTrimSmoothed.takeRequestedTarget();
    ASSERT_FLOAT_EQ (processor->inTrimSmoothed.getTargetValue(), -18.0f);

    // The handler is called directly with a click count of 2, so no messages have to be pumped
    // before the results are read.
    editor->inTrimKnob->mouseDoubleClick (mouseEventOn (*editor->inTrimKnob, {}, 2));

    EXPECT_DOUBLE_EQ (editor->inTrimKnob->getValue(), 0.0);
    processor->inTrimSmoothed.takeRequestedTarget();
    EXPECT_FLOAT_EQ (processor->inTrimSmoothed.getTargetValue(), 0.0f);
    EXPECT_FLOAT_EQ (processor->inTrimParam->load(), 0.0f);
}

TEST_F (TalkbackEditor, HostAutomationOfATrimReachesTheSmootherThroughTheKnob)
{
    setParameter (ParameterIds::outTrim, -7.5f);

    // -7.5 is exact in both float and double, so the parameter's value can be compared with the
    // knob's without a tolerance for rounding.
    EXPECT_DOUBLE_EQ (editor->outTrimKnob->getValue(), -7.5);
    processor->outTrimSmoothed.takeRequestedTarget();
    EXPECT_FLOAT_EQ (processor->outTrimSmoothed.getTargetValue(), -7.5f);
}
