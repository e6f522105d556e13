/*
 * Composes a whole editor background from back to front, so the order of the calls decides what
 * stays visible. Frames, card and scales are derived from the control bounds in the layout, which
 * keeps the art around the controls when those bounds move. The header divider alone sits at a
 * fixed height.
 */
#include "EditorBackgroundArt.h"

#include "ArtworkPalette.h"
#include "KnobScaleArt.h"
#include "MeterScaleArt.h"
#include "PanelArt.h"
#include "RecessedFrame.h"

namespace
{
constexpr auto windowWidth = (float) EditorLayout::windowWidth;
constexpr auto windowHeight = (float) EditorLayout::windowHeight;
constexpr float headerDividerY = 76.0f;

void paintSurround (juce::Graphics& g, juce::Rectangle<float> panel)
{
    g.setGradientFill (juce::ColourGradient (ArtworkPalette::surroundTop, 0.0f, 0.0f, ArtworkPalette::surroundBottom, 0.0f,
                                             windowHeight, false));
    g.fillAll();

    // A panel as wide as the window leaves no margins to shade.
    if (panel.getWidth() >= windowWidth)
        return;

    // The strip casts a soft shadow onto the margins on either side.
    constexpr float shadowWidth = 14.0f;
    // Both gradients are darkest at the panel's edge and reach zero 14 pixels out; a panel from
    // 139 to 308 gets shadows over 125 to 139 and 308 to 322.
    const auto left = juce::Rectangle<float> (panel.getX() - shadowWidth, 0.0f, shadowWidth, windowHeight);
    const auto right = juce::Rectangle<float> (panel.getRight(), 0.0f, shadowWidth, windowHeight);
    const auto shadow = juce::Colours::black.withAlpha (0.6f);
    g.setGradientFill (
        juce::ColourGradient (juce::Colours::transparentBlack, left.getX(), 0.0f, shadow, left.getRight(), 0.0f, false));
    g.fillRect (left);
    g.setGradientFill (
        juce::ColourGradient (shadow, right.getX(), 0.0f, juce::Colours::transparentBlack, right.getRight(), 0.0f, false));
    g.fillRect (right);
}

// The meters, their scale and the peak readouts share one card.
juce::Rectangle<float> meterCard (const EditorLayout::Window& layout)
{
    // The 2 pixels match the slot margin that the meter scale adds around each meter.
    auto area = layout.leftMeter.toFloat().getUnion (layout.rightMeter.toFloat()).expanded (2.0f);

    for (const auto& readout : layout.readouts)
        area = area.getUnion (readout.bounds.toFloat());

    // Leaves 10 pixels at the sides, 7 above and 5 below.
    return area.expanded (10.0f, 7.0f).withTrimmedBottom (2.0f);
}

void paintPeakReadoutWells (juce::Graphics& g, const EditorLayout::Window& layout)
{
    for (const auto& readout : layout.readouts)
        paintRecessedFrame (g, readout.bounds.toFloat().reduced (7.0f, 6.0f), 3.0f);
}

void paintToggleSlot (juce::Graphics& g, const EditorLayout::Window& layout, const ArtworkFonts& fonts)
{
    // Half the height as corner radius makes a pill: a 23 x 14 toggle gives a 26 x 17 slot with
    // radius 8.5.
    const auto slot = layout.toggle.toFloat().expanded (1.5f);
    paintRecessedFrame (g, slot, slot.getHeight() * 0.5f);

    // Same face, height and vertical fitting as the editor's ON / OFF text, so both share a baseline.
    constexpr float gapBeforeOnOff = 2.0f;
    constexpr float captionWidth = 120.0f;
    const auto onOff = layout.onOffText.toFloat();
    g.setColour (ArtworkPalette::caption);
    g.setFont (fonts.semiBold.withHeight (onOff.getHeight()));
    // Right-aligned, so a longer caption grows leftwards: with ON / OFF at x = 236 the caption box
    // ends at 234.
    g.drawFittedText (
        layout.toggleCaption,
        juce::Rectangle<float> (onOff.getX() - gapBeforeOnOff - captionWidth, onOff.getY(), captionWidth, onOff.getHeight())
            .toNearestInt(),
        juce::Justification::centredRight, 1);
}
} // namespace

void paintEditorBackground (juce::Graphics& g, const EditorLayout::Window& layout, const ArtworkFonts& fonts)
{
    const auto panel = layout.panel.toFloat();
    paintSurround (g, panel);
    paintPanel (g, panel);
    paintDivider (g, panel, headerDividerY);
    // The card must precede the scale and wells, which lie on top of it.
    paintCard (g, meterCard (layout));
    paintMeterScale (g, layout, fonts);
    paintPeakReadoutWells (g, layout);
    paintKnobScales (g, layout, fonts);
    paintToggleSlot (g, layout, fonts);
}
