// The five plug-ins' windows against one table of what each is meant to look like. One source,
// compiled once per plug-in (the link plug-ins share a class name); each program checks its row.
#include "CaseNames.h"
#include "ColourMatchers.h"
#include "EditorFixture.h"
#include "MouseEvents.h"
#include "StretchedArtwork.h"

#include BM_TEST_EDITOR_HEADER

#include <BinaryData.h>
#include <EmbeddedFont.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <thread>

namespace
{
using Processor = BM_TEST_PROCESSOR;
using Editor = BM_TEST_EDITOR;
using Box = juce::Rectangle<int>;

// What a plug-in's window is meant to look like, in window pixels.
struct ExpectedWindow
{
    // Lookup key: expectedWindow() picks the row whose name equals JucePlugin_Name by text, so a
    // plug-in whose name changes needs the same change here. The another-instance message is also
    // built from it.
    const char* pluginName;
    const char* snapshotPrefix;
    const char* background;
    // Length in bytes of the embedded picture, passed along with its pointer to
    // stretchedArtwork().
    int backgroundSize;
    Box logo;
    // Parallel lists: knobs[i], valueBoxes[i] and trimIds[i] describe the same trim, and the tests
    // index them together. The talkback row has two entries in each, the narrow rows one.
    std::vector<Box> knobs, valueBoxes;
    std::vector<const char*> trimIds; // the knobs' parameters, in the same order
    Box leftMeter, rightMeter;
    std::vector<Box> readouts;
    Box toggle;
    // The three popup panels share this one rectangle, which runs the full 588 pixels of the
    // window's height.
    Box panels;
    // Where "ON" or "OFF" is painted by the editor itself, so it is compared with a picture drawn
    // in the test, not with the bare background.
    Box onOffText;
    const char* toggleId;
    // Decides what greys the logo: a bypass does it by itself, while an auto-mute toggle also
    // needs the processor to be muting.
    bool toggleIsBypass;
    bool rightMeterShowsSecondLevel; // mono plug-ins show their one level on both meters
    bool readoutPerMeter;            // else one readout for the louder meter
    const char* title;               // nullptr: LOCAL and REMOTE instead
    juce::Point<int> margin;         // a point of the window outside the popup panels
    const char* deviceFailure;       // a status text of its device
};

// Covers x from 56 up to 394 of the 451 pixel width, so the row's margin point at x = 20 lies
// outside it.
const Box talkbackPanels { 56, 0, 338, 588 };
// Covers x from 139 up to 308. The background test below checks the strips on either side, 0 to
// 139 and 308 to 451, with numbers of its own, so a change here has to be made there too.
const Box narrowPanels { 139, 0, 169, 588 };

// Builds the row shared by the four single-knob plug-ins. They differ in name, artwork, title,
// toggle parameter, the x of the ON/OFF caption (236 or 244) and whether the second meter has a
// level of its own.
ExpectedWindow narrowWindow (const char* name, const char* prefix, const char* background, int backgroundSize, int onOffX,
                             const char* toggleId, bool stereo, const char* title)
{
    // Aggregate initialisation goes by position, so these values must keep the order of the fields
    // in ExpectedWindow. The toggle's kind is found by comparing parameter ids as juce::String,
    // which compares text and not pointer addresses.
    return { name,
             prefix,
             background,
             backgroundSize,
             { 205, 20, 41, 13 },
             { { 178, 411, 95, 95 } },
             { { 213, 499, 27, 14 } },
             { ParameterIds::trim },
             { 198, 95, 3, 243 },
             { 251, 95, 3, 243 },
             { { 198, 354, 54, 28 } },
             { 215, 549, 23, 14 },
             narrowPanels,
             { onOffX, 568, 20, 11 },
             toggleId,
             juce::String (toggleId) == ParameterIds::bypass,
             stereo,
             false,
             title,
             { 60, 300 },
             "Could not open \"To BM\"" };
}

const ExpectedWindow& expectedWindow()
{
    // Built once, on the first call, and then handed out by reference, so a fixture can keep a
    // reference to its row for its whole life.
    static const ExpectedWindow table[] = {
        { "Brindlemoor Talkback",
          "talkback",
          BinaryData::talkbackBackground_png,
          BinaryData::talkbackBackground_pngSize,
          { 203, 26, 41, 13 },
          { { 104, 435, 95, 95 }, { 250, 435, 95, 95 } },
          { { 138, 524, 27, 14 }, { 284, 524, 27, 14 } },
          { ParameterIds::inTrim, ParameterIds::outTrim },
          { 152, 91, 3, 243 },
          { 295, 91, 3, 243 },
          { { 126, 354, 54, 28 }, { 269, 354, 54, 28 } },
          { 214, 549, 23, 14 },
          talkbackPanels,
          { 242, 571, 20, 11 },
          ParameterIds::autoMute,
          false,
          true,
          true,
          nullptr,
          { 20, 300 },
          "Could not open \"To BM Talkback\"" },
        narrowWindow ("Brindlemoor Send", "brindlemoorsend", BinaryData::sendReceiveBackground_png,
                      BinaryData::sendReceiveBackground_pngSize, 236, ParameterIds::bypass, true, "SEND"),
        narrowWindow ("Brindlemoor Receive", "brindlemoorreceive", BinaryData::sendReceiveBackground_png,
                      BinaryData::sendReceiveBackground_pngSize, 236, ParameterIds::bypass, true, "RECEIVE"),
        narrowWindow ("Brindlemoor Talkback Send", "brindlemoortalkbacksend", BinaryData::talkbackLinkBackground_png,
                      BinaryData::talkbackLinkBackground_pngSize, 244, ParameterIds::autoMute, false, "TALKBACK SEND"),
        narrowWindow ("Brindlemoor Talkback Receive", "brindlemoortalkbackreceive", BinaryData::talkbackLinkBackground_png,
                      BinaryData::talkbackLinkBackground_pngSize, 244, ParameterIds::autoMute, false, "TALKBACK RECEIVE"),
    };

    // The names are compared through juce::String because comparing two character pointers would
    // compare addresses.
    for (const auto& window : table)
        if (juce::String (window.pluginName) == JucePlugin_Name)
            return window;
    // The message is joined from adjacent string literals, so JucePlugin_Name must be a literal.
    // The fixture calls this while its members are initialised, so a plug-in with no row fails
    // before a test body runs.
    throw std::logic_error ("no expected window for " JucePlugin_Name);
}

// The processor's two measured levels: sent and received for the duplex talkback, first and
// second channel for the others.
template <typename P>
void reportLevels (P& p, double first, double second)
{
    // Writes the measured levels directly, in decibels, with no audio processed. The window shows
    // them after its next timerCallback().
    p.directions.levels.db[0] = first;
    p.directions.levels.db[1] = second;
}

// The smoother behind the trim knob of that index.
template <typename P>
TrimSmoother& trimSmoother (P& p, size_t index)
{
    // Returns a reference into the processor, so it must not outlive it. The index follows the
    // order of trimIds and of the knobs.
    return p.directions.parts().trims[index]->smoothed;
}

// Joins the generic editor fixture with this plug-in's row of the table, so one test body serves
// all five plug-ins.
class PluginEditor : public EditorFixture<Processor, Editor>
{
protected:
    // Leaves the window as it was: the caller ticks the editor by hand, and
    // MetersStayEmptyUntilTheFirstTick relies on that gap.
    void connectWithLevels (double first, double second)
    {
        processor->deviceLink.deviceConnected = true;
        reportLevels (*processor, first, second);
    }

    // What the right meter shows for the processor's two levels.
    double rightLevel (double first, double second) const { return window.rightMeterShowsSecondLevel ? second : first; }

    // The toggle's parameter on, with the processor muting (which a bypass does not need).
    void silence (bool shouldBeSilent)
    {
        // Sets both conditions together, so the logo is silenced whichever kind of toggle the
        // plug-in has. A tick of the editor is still needed before the logo is checked.
        setParameter (window.toggleId, shouldBeSilent ? 1.0f : 0.0f);
        processor->toggle.autoMuted = shouldBeSilent;
    }

    // For example, the state "idle" gives "talkback_idle" for the duplex plug-in.
    juce::String snapshotName (const juce::String& state) const { return juce::String (window.snapshotPrefix) + "_" + state; }

    // Must stay declared before the background, which reads its artwork from this row: members are
    // initialised in the order of their declaration.
    const ExpectedWindow& window = expectedWindow();
    // Stretched to the window's own size, so that a pixel here and the same pixel of a rendered
    // window can be compared directly.
    const juce::Image background = stretchedArtwork (window.background, window.backgroundSize, 451, 588);
};
} // namespace

TEST_F (PluginEditor, IsAFixedWindowThatRefreshesEveryTenthOfASecond)
{
    // A newly made editor, so that its size and timer are as its construction left them.
    const auto fresh = createEditorFor (*processor);
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (fresh->getWidth(), 451);
    EXPECT_EQ (fresh->getHeight(), 588);
    EXPECT_FALSE (fresh->isResizable());
    EXPECT_TRUE (fresh->isTimerRunning());
    EXPECT_EQ (fresh->getTimerInterval(), 100);
}

TEST_F (PluginEditor, PlacesEveryControlWhereTheArtworkExpectsIt)
{
    // An ASSERT returns from the function it stands in, here the lambda, so a missing control ends
    // its own check and the remaining controls are still examined. Bounds are relative to the
    // parent, which is why the parent is checked as well: only then are they window pixels.
    const auto expectPlaced = [this] (juce::Component* component, Box bounds, const juce::String& name) {
        ASSERT_NE (component, nullptr) << name;
        EXPECT_EQ (component->getBounds(), bounds) << name;
        EXPECT_EQ (component->getParentComponent(), editor.get()) << name;
    };

    expectPlaced (&controls.logo, window.logo, "logo");
    // Value boxes are found by type, in the order they were added, and matched to the knobs by
    // index. The editor therefore has to add them in the same order as the table lists them. The
    // size checks below keep the indexing in range.
    const auto valueBoxes = EditorProbes::childrenOfType<KnobValueBox> (*editor);
    ASSERT_EQ (controls.knobs.size(), window.knobs.size());
    ASSERT_EQ (valueBoxes.size(), window.valueBoxes.size());
    for (size_t i = 0; i < window.knobs.size(); ++i)
    {
        expectPlaced (controls.knobs[i], window.knobs[i], "knob " + juce::String ((int) i));
        expectPlaced (valueBoxes[i], window.valueBoxes[i], "value box " + juce::String ((int) i));
    }

    // Checked before the left and right meter are asked for.
    ASSERT_EQ (controls.meters.size(), 2u);
    expectPlaced (&controls.leftMeter(), window.leftMeter, "left meter");
    expectPlaced (&controls.rightMeter(), window.rightMeter, "right meter");
    ASSERT_EQ (controls.readouts.size(), window.readouts.size());
    for (size_t i = 0; i < window.readouts.size(); ++i)
        expectPlaced (controls.readouts[i], window.readouts[i], "readout " + juce::String ((int) i));

    expectPlaced (&controls.toggle, window.toggle, "toggle");
    expectPlaced (controls.statusPanel, window.panels, "status panel");
    expectPlaced (controls.bufferSizePanel, window.panels, "buffer-size panel");
    expectPlaced (controls.instancePanel, window.panels, "instance panel");

    // The panels lie above every control.
    const auto count = editor->getNumChildComponents();
    // JUCE paints children in index order, later ones on top, so the last three places are the
    // front. Adding another control after the panels would push them down and fail here.
    EXPECT_EQ (editor->getChildComponent (count - 3), controls.statusPanel);
    EXPECT_EQ (editor->getChildComponent (count - 2), controls.bufferSizePanel);
    EXPECT_EQ (editor->getChildComponent (count - 1), controls.instancePanel);
}

TEST_F (PluginEditor, ShowsItsTextsOverItsBackground)
{
    const auto picture = render();
    writeSnapshot (picture, snapshotName ("idle"));

    // Copying a juce::Image shares its pixels. Without createCopy() the texts would be drawn into
    // the background too, and the two pictures could no longer differ.
    auto expected = background.createCopy();
    std::vector<Box> textAreas;
    {
        // The inner block ends the Graphics object, and with it the drawing, before the pixels are
        // read below.
        juce::Graphics g (expected);
        // White at alpha 0xB2, which is 178 of 255 or about 70 percent opaque. The texts blend
        // with the artwork, so they must be drawn over the real background to match.
        g.setColour (juce::Colour (0xB2FFFFFF));
        g.setFont (makeEmbeddedFont (BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize).withHeight (16.0f));
        if (window.title != nullptr)
        {
            // The rectangle is centred on the window: 161 + 129 / 2 = 225.5, half of 451.
            g.drawText (window.title, juce::Rectangle<float> (161.0f, 50.0f, 129.0f, 18.0f), juce::Justification::centred, true);
            textAreas.push_back ({ 161, 50, 129, 18 });
        }
        else
        {
            // The two boxes overlap from x = 217 to 236, but the texts are pushed to opposite
            // ends. The area compared is their union, from 136 to 317, hence the width of 181.
            g.drawFittedText ("LOCAL", { 136, 50, 100, 18 }, juce::Justification::centredLeft, 1);
            g.drawFittedText ("REMOTE", { 217, 50, 100, 18 }, juce::Justification::centredRight, 1);
            textAreas.push_back ({ 136, 50, 181, 18 });
        }
    }

    for (const auto& area : textAreas)
    {
        // Proves that the expected picture really has text here. If it did not, a window that
        // paints no text would pass the comparison that follows.
        ASSERT_GT (EditorProbes::differingPixels (expected, background, area), 0);
        EXPECT_EQ (EditorProbes::differingPixels (picture, expected, area), 0);
    }

    // The dark surround outside the central strip is the background's own.
    if (window.panels == narrowPanels)
    {
        // Together with the panels' strip these two areas make up the full width: 139 + 169 + 143
        // = 451.
        EXPECT_EQ (EditorProbes::differingPixels (picture, background, { 0, 0, 139, 588 }), 0);
        EXPECT_EQ (EditorProbes::differingPixels (picture, background, { 308, 0, 143, 588 }), 0);
    }
}

namespace
{
// One case holds a different channel louder than the other, so a window that swaps its meters
// fails. The name also serves as the end of the snapshot's file name.
struct LevelCase
{
    const char* name;
    const char* disconnectedName;
    double first, second;
};

class MeterLevels : public PluginEditor, public testing::WithParamInterface<LevelCase>
{};

const LevelCase levelCases[] = {
    { "connected", "disconnected", -3.0, -20.0 },
    { "connected_louderSecond", "disconnected_louderSecond", -30.0, -8.0 },
};
} // namespace

TEST_P (MeterLevels, FollowTheProcessorAndDropToTheirMinimumWhenTheDeviceGoes)
{
    const auto& p = GetParam();
    // Levels first, then the tick: the meters take their values in timerCallback(). Calling it
    // directly spares the test from waiting for the 100 ms timer.
    connectWithLevels (p.first, p.second);
    editor->timerCallback();

    // With levels of -30 and -8, a plug-in with one level expects -30 on both meters, while the
    // others expect -8 on the right.
    const auto right = rightLevel (p.first, p.second);
    EXPECT_DOUBLE_EQ (controls.leftMeter().getValue(), p.first);
    EXPECT_DOUBLE_EQ (controls.rightMeter().getValue(), right);
    const auto connected = render();
    writeSnapshot (connected, snapshotName (p.name));

    // Low in the bar: solid green on both; high up only a meter near full scale.
    for (const auto& [bounds, db] : { std::pair { window.leftMeter, p.first }, std::pair { window.rightMeter, right } })
    {
        // Rows 10 and 20 are low enough to be lit at the quietest level used, -30 dB. The
        // tolerance of 2 allows for small rounding in the colour.
        EXPECT_TRUE (coloursNear (EditorProbes::meterPixel (connected, bounds, 10), EditorProbes::meterGreen, 2));
        EXPECT_TRUE (coloursNear (EditorProbes::meterPixel (connected, bounds, 20), EditorProbes::meterGreen, 2));
        const auto nearTop = EditorProbes::meterPixel (connected, bounds, 222);
        // The limit separates the one level that reaches row 222 of the 243, -3 dB, from the
        // others used here, which are -8, -20 and -30.
        if (db > -4.0)
        {
            // Bounds on red and green, not an exact colour, so the test does not depend on the
            // precise shade of the bar's top.
            EXPECT_GT (nearTop.getRed(), 150) << db;
            EXPECT_LT (nearTop.getGreen(), 100) << db;
        }
        else
        {
            // An unlit part of the meter paints nothing, so the artwork must show through
            // unchanged.
            EXPECT_EQ (nearTop, EditorProbes::meterPixel (background, bounds, 222)) << db;
        }
    }

    // The processor's levels keep their values; clearing the connection alone must take the meters
    // down.
    processor->deviceLink.deviceConnected = false;
    editor->timerCallback();

    // -50 is the meters' lowest value, and at that value the bar is empty, as the comparison with
    // the background confirms.
    EXPECT_DOUBLE_EQ (controls.leftMeter().getValue(), -50.0);
    EXPECT_DOUBLE_EQ (controls.rightMeter().getValue(), -50.0);
    const auto disconnected = render();
    writeSnapshot (disconnected, snapshotName (p.disconnectedName));
    EXPECT_EQ (EditorProbes::differingPixels (disconnected, background, window.leftMeter), 0);
    EXPECT_EQ (EditorProbes::differingPixels (disconnected, background, window.rightMeter), 0);
}

INSTANTIATE_TEST_SUITE_P (Levels, MeterLevels, testing::ValuesIn (levelCases), CaseName());

TEST_F (PluginEditor, MetersStayEmptyUntilTheFirstTick)
{
    // A level of -3 dB would light nearly the whole bar, so a meter that was filled before its
    // first tick could not go unnoticed.
    connectWithLevels (-3.0, -3.0);
    const auto picture = render();

    EXPECT_EQ (EditorProbes::differingPixels (picture, background, window.leftMeter), 0);
    EXPECT_EQ (EditorProbes::differingPixels (picture, background, window.rightMeter), 0);
}

TEST_F (PluginEditor, ARisingLevelRaisesItsPeakReadoutAndRestartsTheHold)
{
    // The value each readout holds for the processor's two levels.
    const auto heldFor = [this] (size_t readout, double first, double second) {
        // Mirrors what the window should show. For -30 and -40 the talkback's readouts hold -30
        // and -40, while the single readout of the others holds the louder value, -30.
        const auto right = rightLevel (first, second);
        if (window.readoutPerMeter)
            return readout == 0 ? first : right;
        return juce::jmax (first, right);
    };
    // Formats the expected number through juce::String, so the test compares button texts, not
    // numbers.
    const auto text = [] (double db) { return juce::String (db); };

    // The first tick gives each readout a known peak to rise from or to keep.
    connectWithLevels (-30.0, -40.0);
    editor->timerCallback();
    for (size_t i = 0; i < controls.readouts.size(); ++i)
        EXPECT_EQ (controls.readouts[i]->getButtonText(), text (heldFor (i, -30.0, -40.0))) << "readout " << i;

    // A hold period that is over shows whether the tick starts a new one.
    for (auto* readout : controls.readouts)
        readout->stopTimer();
    // The first level rises from -30 to -12.3 and the second falls from -40 to -45. A talkback
    // window thus goes through both outcomes in one tick: its first readout rises, its second
    // keeps -40. The single readout of the other plug-ins rises to -12.3.
    connectWithLevels (-12.3, -45.0);
    editor->timerCallback();

    for (size_t i = 0; i < controls.readouts.size(); ++i)
    {
        const auto before = heldFor (i, -30.0, -40.0);
        const auto now = heldFor (i, -12.3, -45.0);
        auto& readout = *controls.readouts[i];

        // Higher: shown at once with a fresh hold. Lower: the held value and its (stopped) hold stay.
        EXPECT_EQ (readout.getButtonText(), text (juce::jmax (before, now))) << "readout " << i;
        // The timers were stopped above, so a running one can only have been started by this tick.
        // A readout whose level fell must not begin a new hold.
        EXPECT_EQ (readout.isTimerRunning(), now > before) << "readout " << i;
        if (now > before)
        {
            // The peak is held for three seconds, counted from the rise.
            EXPECT_EQ (readout.getTimerInterval(), 3000);
        }
    }
}

namespace
{
struct LogoCase
{
    const char* name;
    float toggleParameter;
    bool autoMuted;
};

class Logo : public PluginEditor, public testing::WithParamInterface<LogoCase>
{};

const LogoCase logoCases[] = {
    { "ToggleOffIdle", 0.0f, false },
    { "ToggleOffMuted", 0.0f, true },
    { "ToggleOnIdle", 1.0f, false },
    { "ToggleOnMuted", 1.0f, true },
};
} // namespace

TEST_P (Logo, IsGreyOnlyWhileBypassedOrAutoMuted)
{
    // A bypass greys the logo by itself; an auto-mute only while the processor mutes.
    const auto& p = GetParam();
    // Worked through the four cases: with the toggle off the logo is lit, even if the processor
    // reports muting. With it on, a bypass is grey in both cases, while an auto-mute is grey in
    // ToggleOnMuted and still lit in ToggleOnIdle.
    const auto lit = p.toggleParameter < 0.5f || (! window.toggleIsBypass && ! p.autoMuted);
    setParameter (window.toggleId, p.toggleParameter);
    processor->toggle.autoMuted = p.autoMuted;
    editor->timerCallback();

    const auto picture = render();
    writeSnapshot (picture, snapshotName ("logo_") + p.name);
    // Pixels equal to the background are left out of the count, so colours in the artwork itself
    // cannot be taken for the logo.
    const auto pixels = EditorProbes::logoPixels (picture, background, window.logo);
    if (lit)
    {
        // Some twenty pixels show that the logo is painted, whatever its smoothed edges do. The
        // zero for the other colour rules out a logo drawn in both.
        EXPECT_GT (pixels.orange, 20);
        EXPECT_EQ (pixels.grey, 0);
    }
    else
    {
        EXPECT_EQ (pixels.orange, 0);
        EXPECT_GT (pixels.grey, 20);
    }
}

INSTANTIATE_TEST_SUITE_P (States, Logo, testing::ValuesIn (logoCases), CaseName());

TEST_F (PluginEditor, LogoFadesInAgainWhenItStopsBeingSilenced)
{
    silence (true);
    editor->timerCallback();
    // Without this the fade below could start from a logo that was never grey, and the test would
    // prove nothing.
    ASSERT_GT (EditorProbes::logoPixels (render(), background, window.logo).grey, 20);

    // The change from silenced to lit, seen by the next tick, is what starts the fade.
    silence (false);
    editor->timerCallback();

    // Lit again, from transparent, on its own fade timer.
    EXPECT_EQ (EditorProbes::differingPixels (render(), background, window.logo), 0);
    EXPECT_TRUE (controls.logo.isTimerRunning());
    // 33 ms a step is about thirty steps a second, finer than the editor's own 100 ms refresh.
    EXPECT_EQ (controls.logo.getTimerInterval(), 33);

    // An unchanged state leaves a running fade alone.
    for (int step = 0; step < 10; ++step)
        controls.logo.timerCallback();
    // The picture after ten steps, taken as the reference. The logo's timer is stepped by hand so
    // that the result does not depend on real time.
    const auto halfway = render();
    editor->timerCallback();
    // A tick that began the fade anew would make the logo transparent again and change these
    // pixels. The timer check that follows shows that the fade was not ended either.
    EXPECT_EQ (EditorProbes::differingPixels (render(), halfway, window.logo), 0);
    EXPECT_TRUE (controls.logo.isTimerRunning());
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
    // The font of the opposite state, used to show that the comparison can tell the two apart.
    const char* otherFontData;
    int otherFontSize;
};

class Caption : public PluginEditor, public testing::WithParamInterface<CaptionCase>
{};

const CaptionCase captionCases[] = {
    { "On", 1.0f, "ON", BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize, BinaryData::OpenSansLight_ttf,
      BinaryData::OpenSansLight_ttfSize },
    { "Off", 0.0f, "OFF", BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize, BinaryData::OpenSansSemiBold_ttf,
      BinaryData::OpenSansSemiBold_ttfSize },
};
} // namespace

TEST_P (Caption, FollowsTheToggleRightOfItsArtworkCaptionInItsFont)
{
    const auto& p = GetParam();
    setParameter (window.toggleId, p.toggle);
    // The caption follows the button's state, so that state must have followed the parameter
    // before the pixels mean anything.
    ASSERT_EQ (controls.toggle.getToggleState(), p.toggle > 0.5f);

    const auto picture = render();
    writeSnapshot (picture, snapshotName ("caption_") + p.name);
    const auto expected = EditorProbes::backgroundWithCaption (background, p.text, p.fontData, p.fontSize, window.onOffText);
    const auto otherFont =
        EditorProbes::backgroundWithCaption (background, p.text, p.otherFontData, p.otherFontSize, window.onOffText);

    // If both fonts gave the same pixels, a caption in the wrong font would pass the next line.
    ASSERT_GT (EditorProbes::differingPixels (expected, otherFont, window.onOffText), 0);
    EXPECT_EQ (EditorProbes::differingPixels (picture, expected, window.onOffText), 0);
}

INSTANTIATE_TEST_SUITE_P (States, Caption, testing::ValuesIn (captionCases), CaseName());

TEST_F (PluginEditor, ClickingTheToggleChangesItsParameterAndItsCaption)
{
    auto& toggle = controls.toggle;
    // Read instead of assumed, so the test holds whether the plug-in starts with its toggle on or
    // off.
    const auto wasOn = toggle.getToggleState();
    const auto before = render();
    // triggerClick() posts a message and returns before the button has changed, so messages are
    // pumped until the state flips, for at most two seconds.
    toggle.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&toggle, wasOn] { return toggle.getToggleState() != wasOn; }, 2000));

    EXPECT_FLOAT_EQ (parameterValue (window.toggleId), wasOn ? 0.0f : 1.0f);
    EXPECT_GT (EditorProbes::differingPixels (render(), before, window.onOffText), 0);
}

namespace
{
class Panels : public PluginEditor, public testing::WithParamInterface<PanelCase>
{};

// After the name come the status text, whether the buffer size is reported as a problem, whether
// this is the only instance, and the panel expected, with -1 for none. Status comes before buffer
// size, and that before another instance: in StatusWinsOverBufferSize all three conditions hold
// and the status panel is shown.
const PanelCase panelCases[] = {
    { "None", "", false, true, -1 },
    { "Status", "device failure", false, true, PopupKind::status },
    { "StatusWinsOverAnotherInstance", "device failure", false, false, PopupKind::status },
    { "StatusWinsOverBufferSize", "device failure", true, false, PopupKind::status },
    { "BufferSize", "", true, true, PopupKind::bufferSize },
    { "BufferSizeWinsOverAnotherInstance", "", true, false, PopupKind::bufferSize },
    { "AnotherInstance", "", false, false, PopupKind::anotherInstance },
};
} // namespace

TEST_P (Panels, ShowAtMostOneInOrderOfPrecedenceOverTheirRectangleOnly)
{
    // The table's status text stands for a failure of this plug-in's device.
    auto p = GetParam();
    // Changes a local copy of the case. An empty text is left empty, since it stands for no
    // failure.
    if (juce::String (p.statusText).isNotEmpty())
        p.statusText = window.deviceFailure;

    // Taken before any condition is reported, as the picture that the margins are compared with.
    const auto withoutPanel = render();
    reportPanelCase (p);
    expectOnlyPanelVisible (p.visiblePanel);
    if (p.visiblePanel == PopupKind::status)
    {
        EXPECT_EQ (controls.statusPanel->getMessage(), p.statusText);
    }

    const auto picture = render();
    writeSnapshot (picture, snapshotName ("panel_") + p.name);

    // A panel covers only its rectangle; the window's margins stay as they were.
    EXPECT_EQ (EditorProbes::differingPixelsOutside (picture, withoutPanel, window.panels), 0);
    if (p.visiblePanel >= 0)
    {
        // Asks for 400 of the 588 rows' worth of changed pixels, about two thirds of the
        // rectangle. For the narrow windows that is 169 * 400 = 67600. Pixels that happen to match
        // the artwork do not fail it.
        EXPECT_GT (EditorProbes::differingPixels (picture, withoutPanel, window.panels), window.panels.getWidth() * 400);
    }

    // Clicks inside a visible panel reach the panel, not the knob beneath it; the margins stay the editor's.
    editor->setVisible (true);
    auto* const visiblePanel = panelOfKind (p.visiblePanel);
    // The first knob's centre lies inside the panels' rectangle in both layouts, for example (225,
    // 458) in the narrow one, so it tests what is in front there.
    const auto knobCentre = controls.knobs.at (0)->getBounds().getCentre();
    // getComponentAt() looks at visible components only, hence the setVisible() above. The cast
    // gives both branches of the conditional a common pointer type.
    EXPECT_EQ (editor->getComponentAt (knobCentre),
               visiblePanel != nullptr ? static_cast<juce::Component*> (visiblePanel) : controls.knobs.at (0));
    EXPECT_EQ (editor->getComponentAt (window.margin), editor.get());
    if (visiblePanel != nullptr)
    {
        // at() throws if the panel has no button, where an index would read past the end.
        auto* const link = EditorProbes::childrenOfType<juce::Button> (*visiblePanel).at (0);
        // The link's bounds are relative to the panel, so the panel's position is added to get a
        // point in the editor's coordinates.
        EXPECT_EQ (editor->getComponentAt (link->getBoundsInParent().getCentre() + visiblePanel->getPosition()), link);
    }
}

INSTANTIATE_TEST_SUITE_P (States, Panels, testing::ValuesIn (panelCases), CaseName());

TEST_F (PluginEditor, StatusPanelHidesOnceTheTextIsGone)
{
    // Both conditions hold at once, so the status panel hides the fact that another instance
    // exists until its text is cleared.
    processor->deviceLink.statusMessage.set ("Device failed");
    processor->engine.onlyInstance = false;
    editor->timerCallback();
    ASSERT_TRUE (controls.statusPanel->isVisible());

    processor->deviceLink.statusMessage.set ({});
    editor->timerCallback();
    EXPECT_FALSE (controls.statusPanel->isVisible());
    // Clearing the text must reveal the next panel in precedence, not just hide the first.
    EXPECT_TRUE (controls.instancePanel->isVisible());
}

TEST_F (PluginEditor, ASecondInstanceShowsTheAnotherInstancePanelWithItsNameAndTheArticle)
{
    // The fixture's processor already holds the working place, so this one has to find itself
    // second.
    auto second = createPluginInstance<Processor>();
    ASSERT_FALSE (second->engine.onlyInstance);
    const auto secondEditor = createEditorFor (*second);
    const EditorControls secondControls { *secondEditor };
    // Leaves the explicit tick below as the one that updates this window.
    secondEditor->stopTimer();
    secondEditor->timerCallback();

    ASSERT_TRUE (secondControls.instancePanel->isVisible());
    EXPECT_EQ (secondControls.instancePanel->getMessage(), juce::String ("Only one instance of the ") + window.pluginName
                                                               + " plugin can be used at a time. It appears that another "
                                                                 "instance is already in use.");
    writeSnapshot (renderComponent (*secondEditor), snapshotName ("panel_second_instance"));

    // Comparing the whole list also checks that one click opens exactly one address.
    EXPECT_EQ (clickInstancePanelLink (*secondControls.instancePanel),
               std::vector<juce::String> {
                   "http://support.brindlemoor.com/en/articles/5478864-another-instance-of-this-plugin-is-open" });

    // The first instance keeps working while the second exists, so its own window stays free of
    // the panel.
    editor->timerCallback();
    EXPECT_FALSE (controls.instancePanel->isVisible());
}

// Instances made and removed with their windows open, as a user does: "+A" makes A, "-A"
// removes it, "-A-B" removes A and B at once from two threads. The waiting instances look for
// their turn on the message thread, and a window shows what its processor reports ten times a
// second: after each step, the one working instance shows no panel and every other one the
// another-instance panel.
struct PanelOrder
{
    const char* name;
    std::vector<const char*> steps;
    // Runs parallel to the steps: working[i] is expected after steps[i], so both lists need the
    // same length.
    std::vector<const char*> working; // after each step; "" for none left
};

class PanelsThroughOrders : public testing::TestWithParam<PanelOrder>
{
protected:
    // The order of the members matters. The editor is made from the processor and the controls
    // from the editor, and destruction runs in reverse, so an instance left in the map at the end
    // of a test loses its window before its processor.
    struct Instance
    {
        std::unique_ptr<Processor> processor = createPluginInstance<Processor>();
        std::unique_ptr<Editor> editor { dynamic_cast<Editor*> (processor->createEditor()) };
        EditorControls controls { *editor };
    };

    // Closes the windows here and then ends the processors on a thread each, so "-A-B" has two
    // destructors running at the same time.
    void remove (const juce::String& names)
    {
        // Filled completely before the first thread starts, because the threads hold references to
        // its elements and a growing vector would move them.
        std::vector<std::unique_ptr<Instance>> removed;
        for (const auto name : names.removeCharacters ("-"))
        {
            // The name must belong to an instance that exists: operator[] would otherwise add a
            // null pointer, which is dereferenced two lines further on.
            removed.push_back (std::move (instances[(char) name]));
            instances.erase ((char) name);
            removed.back()->editor.reset(); // a window goes before its processor, on the message thread
        }

        std::atomic<size_t> ended { 0 };
        std::vector<std::thread> ends;
        for (auto& instance : removed)
            ends.emplace_back ([&instance, &ended] {
                instance->processor.reset();
                ++ended;
            });

        // Keeps the message thread serving messages while the processors end. Joining straight
        // away would block it, and a destructor waiting for that thread could then never finish.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ended == removed.size(); }, 5000));
        // Reached even after a timeout, since EXPECT does not return. Destroying a thread that is
        // still joinable would terminate the program.
        for (auto& end : ends)
            end.join();
    }

    // The working instance, or "" for none; "?" when the windows and processors disagree.
    std::string shownWorking() const
    {
        std::string working;
        for (const auto& [name, instance] : instances)
        {
            const auto panel = instance->controls.instancePanel->isVisible();
            // A panel should be visible exactly when its processor is not the only instance, so
            // equal values mean that the two disagree. This is normal for a moment between a
            // handover and the window's next tick, and the polling caller simply looks again.
            if (panel == instance->processor->engine.onlyInstance.load())
                return "?";
            // Names are appended, so two instances working at once give "AB", which matches no
            // expected value.
            if (! panel)
                working += name;
        }
        return working;
    }

    std::map<char, std::unique_ptr<Instance>> instances;
};

TEST_P (PanelsThroughOrders, OnlyTheWorkingInstanceShowsNoPanel)
{
    const auto& steps = GetParam().steps;
    for (size_t s = 0; s < steps.size(); ++s)
    {
        const juce::String step (steps[s]);
        if (step.startsWith ("+"))
            instances[(char) step[1]] = std::make_unique<Instance>();
        else
            remove (step);

        // The next look for a turn, then the window's next tick.
        const auto done = juce::Time::getMillisecondCounterHiRes();
        const std::string expected (GetParam().working[s]);
        // Waits up to two seconds for the handover and the tick that shows it, and goes on as soon
        // as both are done.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return shownWorking() == expected; }, 2000))
            << "after " << step << ": " << shownWorking();
        // The clock started after the step had finished, so this records the time the windows took
        // to settle, without the time spent making or removing instances.
        RecordProperty ("step" + std::to_string (s) + "Milliseconds", (int) (juce::Time::getMillisecondCounterHiRes() - done));
        // Longer than the 100 ms refresh, so the windows tick again and a state that was right
        // only in passing is caught.
        pumpMessagesFor (150);
        EXPECT_EQ (shownWorking(), expected) << "after " << step << ", a while later";
    }
}

// Places are given in order of arrival. In AWaiterGoingFirstChangesNothing, A works while B and C
// wait; B leaves the queue, and when A goes the turn passes to C. TwoRemovedAtOnce ends the
// working instance and the next in line together, and C must still get its turn.
const PanelOrder panelOrders[] {
    { "SecondTakesOver", { "+A", "+B", "-A" }, { "A", "A", "B" } },
    { "ANewcomerQueuesBehindTheOneTakingOver", { "+A", "+B", "-A", "+C" }, { "A", "A", "B", "B" } },
    { "ANewcomerWorksWhenNoneIsLeft", { "+A", "-A", "+B" }, { "A", "", "B" } },
    { "AWaiterGoingFirstChangesNothing", { "+A", "+B", "+C", "-B", "-A" }, { "A", "A", "A", "A", "C" } },
    { "TwoRemovedAtOnce", { "+A", "+B", "+C", "-A-B" }, { "A", "A", "A", "C" } },
};

INSTANTIATE_TEST_SUITE_P (Orders, PanelsThroughOrders, testing::ValuesIn (panelOrders), CaseName());

TEST_F (PluginEditor, DraggingATrimKnobMovesItsSmootherTargetAndNoOther)
{
    for (size_t moved = 0; moved < controls.knobs.size(); ++moved)
    {
        auto& knob = *controls.knobs[moved];
        // Sent synchronously, so the parameter and the smoother have heard of the zero before the
        // drag begins.
        knob.setValue (0.0, juce::sendNotificationSync);
        // Takes up the requests made so far, so the targets read after the drag do not depend on
        // what an earlier round left pending.
        for (size_t i = 0; i < controls.knobs.size(); ++i)
            trimSmoother (*processor, i).takeRequestedTarget();

        // Sixty pixels downwards, as y grows towards the bottom, which turns the knob to a
        // negative value.
        dragFromCentre (knob, { 0.0f, 60.0f });

        const auto knobValue = (float) knob.getValue();
        // Shows that the drag really moved the knob. Otherwise the moved trim would be compared
        // with zero, just like the ones left alone.
        ASSERT_LT (knobValue, -1.0f);
        for (size_t i = 0; i < controls.knobs.size(); ++i)
        {
            auto& smoother = trimSmoother (*processor, i);
            // The request has to be taken up before the target is read, as no audio is being
            // processed here to do it.
            smoother.takeRequestedTarget();
            EXPECT_FLOAT_EQ (smoother.getTargetValue(), i == moved ? knobValue : 0.0f) << "trim " << i;
            EXPECT_FLOAT_EQ (parameterValue (window.trimIds[i]), i == moved ? knobValue : 0.0f) << "trim " << i;
        }
        // Back to zero, because the next round expects zero from every knob but its own.
        knob.setValue (0.0, juce::sendNotificationSync);
    }
}

TEST_F (PluginEditor, DoubleClickingATrimKnobReturnsItAndItsSmootherToZero)
{
    for (size_t i = 0; i < controls.knobs.size(); ++i)
    {
        auto& knob = *controls.knobs[i];
        auto& smoother = trimSmoother (*processor, i);
        setParameter (window.trimIds[i], -18.0f);
        smoother.takeRequestedTarget();
        // Establishes that the smoother had left zero, so the zero found after the double click is
        // the click's doing.
        ASSERT_FLOAT_EQ (smoother.getTargetValue(), -18.0f);

        // Calls the handler directly with a click count of 2, so the system's double-click timing
        // plays no part.
        knob.mouseDoubleClick (mouseEventOn (knob, {}, 2));

        EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
        smoother.takeRequestedTarget();
        EXPECT_FLOAT_EQ (smoother.getTargetValue(), 0.0f);
        EXPECT_FLOAT_EQ (parameterValue (window.trimIds[i]), 0.0f);
    }
}

TEST_F (PluginEditor, HostAutomationOfATrimReachesTheSmootherThroughTheKnob)
{
    for (size_t i = 0; i < controls.knobs.size(); ++i)
    {
        // A different value for each knob, -7.5 and then -8.5, shows up crossed connections. Both
        // are exact in float and double, so the strict comparison with the knob's double value
        // holds.
        const auto db = -7.5f - (float) i;
        setParameter (window.trimIds[i], db);

        EXPECT_DOUBLE_EQ (controls.knobs[i]->getValue(), db);
        auto& smoother = trimSmoother (*processor, i);
        smoother.takeRequestedTarget();
        EXPECT_FLOAT_EQ (smoother.getTargetValue(), db);
    }
}
