/*
 * Checks the popup panel from two sides: its message text, link bounds and opened addresses are
 * read directly, and its drawing is compared pixel by pixel with a second render or with the bare
 * artwork. Panel wraps the component and swaps its browser hook for a lambda that appends to a
 * vector, so a click ends up as an entry the tests can read. One table covers the three popup
 * kinds in both widths, and a second one varies the component's width to find where the text may
 * be drawn.
 */
#include "CaseNames.h"
#include "EditorProbes.h"
#include "MessagePump.h"
#include "Snapshot.h"
#include "StretchedArtwork.h"

#include <PopupMessageComponent.h>

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
const char* const instanceArticle = "http://support.brindlemoor.com/en/articles/5478864-another-instance-of-this-plugin-is-open";
const char* const setupArticle = "http://support.brindlemoor.com/en/articles/4813477-plugin-suite-fl-studio";

// A panel at its editor's size, with the browser replaced by a list of what it was asked to open.
struct Panel
{
    // The hook captures this, so the recorded addresses belong to this one Panel. It is set in the
    // body, when opened has already been constructed.
    Panel (int kind, bool wide, const juce::String& pluginName = "Brindlemoor Send") : panel (kind, wide, pluginName)
    {
        panel.setBounds (0, 0, wide ? 338 : 169, 588);
        panel.openInBrowser = [this] (const juce::URL& url) { opened.push_back (url.toString (true)); };
    }

    // The invisible button over the one drawn in the artwork.
    juce::Button& linkButton() { return *EditorProbes::childrenOfType<juce::Button> (panel).at (0); }

    // triggerClick only posts the click, so the message loop has to run before opened is read;
    // without the pump the list would still be empty.
    void clickLink()
    {
        linkButton().triggerClick();
        pumpMessagesFor (50);
    }

    juce::Image render() { return renderComponent (panel); }

    PopupMessageComponent panel;
    std::vector<juce::String> opened;
};

// The picture a panel would give with no text on it. Pass the same size as the render it is
// compared with, since the artwork is stretched to fit.
juce::Image artworkAlone (bool wide, int width, int height)
{
    return wide ? stretchedArtwork (BinaryData::connectionFailedWide_png, BinaryData::connectionFailedWide_pngSize, width, height)
                : stretchedArtwork (BinaryData::connectionFailedNarrow_png, BinaryData::connectionFailedNarrow_pngSize, width,
                                    height);
}

// Where two pictures differ: the bounding box of the differing pixels, and how many there are.
struct Difference
{
    // Stays an empty rectangle while pixels is 0, so check the count before reading the edges.
    juce::Rectangle<int> box;
    int pixels = 0;
};

// Walks the size of the first image only. Pixels that b lacks read as transparent, while anything
// b has beyond a's edges goes unnoticed, so both pictures should have the same size.
Difference differenceBetween (const juce::Image& a, const juce::Image& b)
{
    Difference difference;
    for (auto y = 0; y < a.getHeight(); ++y)
    {
        for (auto x = 0; x < a.getWidth(); ++x)
        {
            if (a.getPixelAt (x, y) == b.getPixelAt (x, y))
                continue;
            const juce::Rectangle<int> pixel { x, y, 1, 1 };
            // Right and bottom edges lie one past the last differing pixel: differences at (3, 5)
            // and (7, 6) give a box from 3 to 8 across and from 5 to 7 down.
            difference.box = difference.pixels == 0 ? pixel : difference.box.getUnion (pixel);
            ++difference.pixels;
        }
    }
    return difference;
}

struct KindCase
{
    const char* name;
    int kind;
    bool wide;
    const char* message;
    const char* linkTarget; // nullptr: the link does nothing
    juce::Rectangle<int> linkBounds;
};

const char* const instanceMessage = "Only one instance of the Brindlemoor Send plugin can be used at a time. It appears that "
                                    "another instance is already in use.";
const char* const bufferSizeMessage =
    "Your DAW or interface is currently operating at buffer size incompatible with Brindlemoor's "
    "Drivers. Please refer to our setup manual to update necessary settings and reload the plug-in.";
// Both links are centred on their panel: 58 + 222 leaves 58 of the 338, and 36 + 98 leaves 35 of
// the 169.
const juce::Rectangle<int> wideLink { 58, 529, 222, 32 };
const juce::Rectangle<int> narrowLink { 36, 529, 98, 32 };

// A status popup starts with an empty message and a dead link; the other two kinds bring their own
// text and article.
const KindCase kindCases[] = {
    { "StatusWide", PopupKind::status, true, "", nullptr, wideLink },
    { "StatusNarrow", PopupKind::status, false, "", nullptr, narrowLink },
    { "AnotherInstanceWide", PopupKind::anotherInstance, true, instanceMessage, instanceArticle, wideLink },
    { "AnotherInstanceNarrow", PopupKind::anotherInstance, false, instanceMessage, instanceArticle, narrowLink },
    { "BufferSizeWide", PopupKind::bufferSize, true, bufferSizeMessage, setupArticle, wideLink },
    { "BufferSizeNarrow", PopupKind::bufferSize, false, bufferSizeMessage, setupArticle, narrowLink },
};

class PopupKinds : public testing::TestWithParam<KindCase>
{};
} // namespace

TEST_P (PopupKinds, CarryTheirTextAndLink)
{
    const auto& p = GetParam();
    Panel panel (p.kind, p.wide);

    EXPECT_EQ (panel.panel.getMessage(), p.message);
    EXPECT_EQ (panel.linkButton().getBounds(), p.linkBounds);
    EXPECT_TRUE (panel.linkButton().isVisible());

    panel.clickLink();
    // A null target turns into an empty list, so the comparison also proves that the click opened
    // nothing. For the other kinds it demands exactly one entry, so opening the page twice fails
    // too.
    const auto expectedOpened =
        p.linkTarget == nullptr ? std::vector<juce::String>() : std::vector<juce::String> { p.linkTarget };
    EXPECT_EQ (panel.opened, expectedOpened);

    writeSnapshot (panel.render(), juce::String ("popup_") + p.name);
}

TEST_P (PopupKinds, NeverDrawTheLinkButton)
{
    const auto& p = GetParam();
    Panel panel (p.kind, p.wide);
    // With the same empty message in both renders, the button's visibility is the only thing that
    // changes between them. A single differing pixel would mean that the button paints itself over
    // the artwork.
    panel.panel.setMessage ({});
    const auto withButton = panel.render();
    panel.linkButton().setVisible (false);

    EXPECT_EQ (differenceBetween (withButton, panel.render()).pixels, 0);
}

INSTANTIATE_TEST_SUITE_P (Kinds, PopupKinds, testing::ValuesIn (kindCases), CaseName());

TEST (PopupPanel, TheInstanceTextNamesThePlugIn)
{
    // A name other than Panel's default shows that the text is built from the constructor's
    // argument.
    Panel panel (PopupKind::anotherInstance, false, "Brindlemoor Talkback Receive");

    EXPECT_EQ (panel.panel.getMessage(), "Only one instance of the Brindlemoor Talkback Receive plugin can be used at a "
                                         "time. It appears that another instance is already in use.");
}

TEST (PopupPanel, AMessageIsDrawnInQuotesOnlyOnce)
{
    Panel plain (PopupKind::status, true);
    plain.panel.setMessage ("Device \"To BM\" is not available");
    Panel quoted (PopupKind::status, true);
    // This message already carries the outer quotes as well as the inner ones, so equal pictures
    // mean that the panel does not add a second pair.
    quoted.panel.setMessage ("\"Device \"To BM\" is not available\"");

    const auto plainPicture = plain.render();
    EXPECT_EQ (differenceBetween (plainPicture, quoted.render()).pixels, 0);
    // Two panels that drew no text at all would also match each other, so the text must be shown
    // to change the artwork.
    EXPECT_GT (differenceBetween (plainPicture, artworkAlone (true, 338, 588)).pixels, 100);
}

TEST (PopupPanel, AnEmptyMessageIsDrawnAsTwoQuotes)
{
    // No message is set here: the status kind starts out with an empty one.
    Panel empty (PopupKind::status, false);
    Panel twoQuotes (PopupKind::status, false);
    twoQuotes.panel.setMessage ("\"\"");

    const auto emptyPicture = empty.render();
    EXPECT_EQ (differenceBetween (emptyPicture, twoQuotes.render()).pixels, 0);
    EXPECT_GT (differenceBetween (emptyPicture, artworkAlone (false, 169, 588)).pixels, 0);
}

namespace
{
struct TextAreaCase
{
    const char* name;
    bool wide;
    int width;
    int textRight; // right edge of the text rectangle
};

class PopupTextArea : public testing::TestWithParam<TextAreaCase>
{};

// The wide layout keeps its right edge at 338 even in a 450 pixel component, while the narrow one
// ends 10 pixels before the component's edge: 300 gives 290, and 169 gives 159.
const TextAreaCase textAreaCases[] = {
    { "WideIsFixed", true, 450, 338 },
    { "NarrowFollowsTheWidth", false, 300, 290 },
    { "NarrowAtItsOwnWidth", false, 169, 159 },
};
} // namespace

TEST_P (PopupTextArea, TextStaysInsideItsRectangle)
{
    const auto& p = GetParam();
    juce::String longText;
    for (auto i = 0; i < 30; ++i)
        longText << "The device could not be opened. ";

    // Built without Panel, which would fix the width at 338 or 169.
    PopupMessageComponent panel (PopupKind::status, p.wide, "Brindlemoor Send");
    panel.setBounds (0, 0, p.width, 588);
    panel.setMessage (longText);
    const auto picture = renderComponent (panel);
    writeSnapshot (picture, juce::String ("popup_text_") + p.name);

    const auto difference = differenceBetween (picture, artworkAlone (p.wide, p.width, 588));
    // With no difference the box is empty and its edges say nothing, so the test stops here.
    ASSERT_GT (difference.pixels, 0);
    EXPECT_GE (difference.box.getX(), 10);
    EXPECT_GE (difference.box.getY(), 200);
    EXPECT_LE (difference.box.getBottom(), 375);
    EXPECT_LE (difference.box.getRight(), p.textRight);
    // Long text fills its rectangle's width.
    EXPECT_GE (difference.box.getRight(), p.textRight - 20);
}

INSTANTIATE_TEST_SUITE_P (Layouts, PopupTextArea, testing::ValuesIn (textAreaCases), CaseName());

TEST (PopupPanel, CoversItsWholeRectangleWithTheArtwork)
{
    for (const auto wide : { true, false })
    {
        Panel panel (PopupKind::status, wide);
        // A short text keeps clear of the corner pixels sampled below.
        panel.panel.setMessage ("x");
        const auto picture = panel.render();
        const auto artwork = artworkAlone (wide, panel.panel.getWidth(), 588);

        // Top and bottom corners come from the stretched artwork, not from the text.
        for (const auto point : { juce::Point<int> { 1, 1 }, { panel.panel.getWidth() - 2, 586 }, { 1, 586 } })
            EXPECT_EQ (picture.getPixelAt (point.x, point.y), artwork.getPixelAt (point.x, point.y)) << wide;
        EXPECT_TRUE (picture.getPixelAt (1, 1).isOpaque()) << wide;
    }
}
