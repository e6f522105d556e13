/*
 * Types into and renders a KnobValueBox bound to an EditorTrimKnob, checking that values travel
 * both ways: knob changes appear in the box as text with one decimal, and typed text reaches the
 * knob limited to its range and step. Keys go straight to the box's edit field, and a committed
 * edit is read back only after the message loop has run. The typed cases form a table; single
 * tests cover Escape, the double-click reset and the look of the box.
 */
#include "CaseNames.h"
#include "EditorTrimKnob.h"
#include "MessagePump.h"
#include "Snapshot.h"

#include <KnobValueBox.h>

#include <gtest/gtest.h>

namespace
{
const juce::Colour arcBlue { 0xFF0078D3 };

// The box lives in a real window, as in the editors, so that its edit field holds the keyboard
// focus while the user types (an unfocused field commits every change at once).
struct KnobAndBox : public testing::Test
{
    KnobAndBox()
    {
        // The size comes first because the box copies its bounds from the window two lines on.
        window.setSize (27, 14);
        window.addAndMakeVisible (box);
        box.setBounds (window.getLocalBounds());
        // JUCE gives keyboard focus only to a component that is showing, so the window must be on
        // the desktop and visible before showEditor() is called.
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    // Runs before the members are destroyed, so the native window goes while the box and knob
    // still exist.
    ~KnobAndBox() override { window.removeFromDesktop(); }

    // Opens the edit field with a click and types, key by key, as a user would.
    void type (const juce::String& keys)
    {
        box.showEditor();
        auto* field = box.getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (field->hasKeyboardFocus (false));

        for (auto character : keys)
        {
            // The field opens with its old text selected, so the first key replaces all of it: one
            // backspace empties "-12.0".
            if (character == '\b')
                field->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
            else
                field->keyPressed (juce::KeyPress ((int) character, juce::ModifierKeys(), character));
        }
    }

    // Return commits the edit; the framework delivers it, and the knob's change, asynchronously.
    void commit()
    {
        auto* field = box.getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Once the edit has closed, the extra 50 ms lets the knob's own change come back to the
        // box, so that "-3.47" has become "-3.5" before a test reads it.
        pumpMessagesUntil ([this] { return ! box.isBeingEdited(); }, 2000);
        pumpMessagesFor (50);
    }

    // The order of these members matters: the box is constructed from the knob, so the knob must
    // be built first and destroyed last. The window only parents the box and does not own it.
    EditorTrimKnob knob;
    KnobValueBox box { knob };
    juce::Component window;
};

struct TypedCase
{
    const char* name;
    double knobBefore;
    const char* keys; // '\b' is a backspace
    double knobAfter;
    const char* boxText;
};

class TypedValue : public KnobAndBox, public testing::WithParamInterface<TypedCase>
{};
} // namespace

TEST_F (KnobAndBox, ShowsTheKnobValueWithOneDecimalFromTheStart)
{
    EXPECT_EQ (box.getText(), "0.0");

    // The value is set before the box exists and without notification, so the box must read it on
    // construction.
    EditorTrimKnob other;
    other.setValue (-12.3, juce::dontSendNotification);
    KnobValueBox otherBox (other);
    EXPECT_EQ (otherBox.getText(), "-12.3");
}

TEST_F (KnobAndBox, FollowsTheKnob)
{
    for (auto [db, text] :
         { std::pair { -30.0, "-30.0" }, std::pair { -12.3, "-12.3" }, std::pair { -0.5, "-0.5" }, std::pair { 0.0, "0.0" } })
    {
        // A synchronous notification reaches the box before setValue() returns, so the text can be
        // compared without pumping messages.
        knob.setValue (db, juce::sendNotificationSync);
        EXPECT_EQ (box.getText(), juce::String (text));
    }
}

TEST_P (TypedValue, SetsTheKnobThroughItsRangeAndStep)
{
    knob.setValue (GetParam().knobBefore, juce::sendNotificationSync);

    type (juce::String (GetParam().keys));
    commit();

    // Snapping computes a value from the minimum and the step, which need not equal the decimal
    // literal bit for bit. Typed "-3.47" lies 265.3 steps above -30, goes to step 265 and gives
    // -3.5.
    EXPECT_NEAR (knob.getValue(), GetParam().knobAfter, 1e-9);
    EXPECT_EQ (box.getText(), juce::String (GetParam().boxText));
}

// Text without a digit counts as zero, and "x-2a" loses its letters and arrives as "-2". A "5"
// typed at -12.0 is limited to 0.0, which changes the knob and so rewrites the box.
INSTANTIATE_TEST_SUITE_P (
    Texts, TypedValue,
    testing::Values (TypedCase { "aboveRange", -12.0, "5", 0.0, "0.0" }, TypedCase { "belowRange", -12.0, "-45", -30.0, "-30.0" },
                     TypedCase { "inRange", 0.0, "-7.5", -7.5, "-7.5" },
                     TypedCase { "sixCharactersStopAtFive", -12.0, "-12.34", -12.3, "-12.3" },
                     TypedCase { "snappedToTheStep", 0.0, "-3.47", -3.5, "-3.5" },
                     TypedCase { "onlyMinus", -12.0, "-", 0.0, "0.0" }, TypedCase { "onlyPoint", -12.0, ".", 0.0, "0.0" },
                     TypedCase { "empty", -12.0, "\b", 0.0, "0.0" },
                     TypedCase { "lettersAreNotAccepted", 0.0, "x-2a", -2.0, "-2.0" },
                     // The knob already holds the limited value: nothing changes, the typed text stays.
                     TypedCase { "heldAboveRange", 0.0, "5", 0.0, "5" }, TypedCase { "heldZero", 0.0, "0", 0.0, "0" },
                     TypedCase { "heldBelowRange", -30.0, "-45", -30.0, "-45" }),
    CaseName());

TEST_F (KnobAndBox, EscapeDiscardsTheEdit)
{
    knob.setValue (-6.0, juce::sendNotificationSync);
    type ("-20");
    box.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessagesFor (50);

    EXPECT_EQ (knob.getValue(), -6.0);
    EXPECT_EQ (box.getText(), "-6.0");
}

TEST_F (KnobAndBox, DoubleClickOnTheKnobShowsZero)
{
    knob.setValue (-21.0, juce::sendNotificationSync);
    // No messages are pumped before the check, so the reset must notify the box synchronously.
    knob.mouseDoubleClick (mouseEventOn (knob, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (box.getText(), "0.0");
}

TEST_F (KnobAndBox, EditFieldIsTransparentWithBlueSelectionAndCentredText)
{
    EXPECT_TRUE (box.isEditableOnSingleClick());
    EXPECT_FALSE (box.isEditableOnDoubleClick());
    EXPECT_FALSE (box.doesLossOfFocusDiscardChanges());
    EXPECT_FALSE (box.getWantsKeyboardFocus());
    EXPECT_EQ (box.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (box.findColour (juce::Label::textColourId), juce::Colours::white);

    box.showEditor();
    auto* field = box.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->findColour (juce::TextEditor::highlightColourId), arcBlue);
    EXPECT_EQ (field->findColour (juce::TextEditor::highlightedTextColourId), juce::Colours::white);
    EXPECT_EQ (field->findColour (juce::TextEditor::textColourId), juce::Colours::white);
    // Only alpha matters here, since a fully transparent colour draws nothing whatever its other
    // channels hold.
    EXPECT_EQ (field->findColour (juce::TextEditor::backgroundColourId).getAlpha(), 0);
    EXPECT_EQ (field->findColour (juce::TextEditor::outlineColourId).getAlpha(), 0);
    EXPECT_EQ (field->findColour (juce::TextEditor::focusedOutlineColourId).getAlpha(), 0);
    EXPECT_EQ (field->findColour (juce::TextEditor::shadowColourId).getAlpha(), 0);
    EXPECT_EQ (field->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (field->getFont().getTypefaceName(), "Open Sans");
    EXPECT_EQ (field->getFont().getTypefaceStyle(), "Semibold");

    const auto picture = renderStage (box, 27, 14, 4.0f);
    writeSnapshot (picture, "valuebox_editing");
    // The corner lies clear of the centred text, so an opaque field or outline would show up here.
    EXPECT_EQ (pixelAt (picture, 1.0f, 1.0f, 4.0f), stageColour);
}

TEST_F (KnobAndBox, RendersWhiteSemiBoldTextOnNothing)
{
    knob.setValue (-12.3, juce::sendNotificationSync);
    const auto picture = renderStage (box, 27, 14, 4.0f);
    writeSnapshot (picture, "valuebox");

    EXPECT_EQ (box.getFont().getTypefaceName(), "Open Sans");
    EXPECT_EQ (pixelAt (picture, 1.0f, 1.0f, 4.0f), stageColour);
    int whitePixels = 0;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            whitePixels += picture.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;

    EXPECT_GT (whitePixels, 40);
}
