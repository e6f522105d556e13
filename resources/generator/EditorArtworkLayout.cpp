/*
 * Builds the fixed control positions for three editors, in window pixels. One layout has a
 * full-width panel with two knobs; the other two share a narrow strip with one knob and differ
 * just in toggle caption and in where the ON / OFF text starts.
 */
#include "EditorArtworkLayout.h"

namespace
{
EditorArtworkLayout singleDirection (const juce::String& caption, float onOffX)
{
    EditorArtworkLayout layout;
    // The strip spans x = 139 to 308 of the 451-pixel window, leaving 143 on its right.
    layout.panel = { 139.0f, 0.0f, 169.0f, 588.0f };
    layout.leftMeter = { 198.0f, 95.0f, 3.0f, 243.0f };
    layout.rightMeter = { 251.0f, 95.0f, 3.0f, 243.0f };
    layout.knobs = { { 178.0f, 411.0f, 95.0f, 95.0f } };
    layout.valueBoxes = { { 213.0f, 499.0f, 27.0f, 14.0f } };
    layout.peakReadouts = { { 198.0f, 354.0f, 54.0f, 28.0f } };
    layout.toggle = { 215.0f, 549.0f, 23.0f, 14.0f };
    layout.toggleCaption = caption;
    layout.onOffText = { onOffX, 568.0f, 20.0f, 11.0f };
    return layout;
}
} // namespace

EditorArtworkLayout EditorArtworkLayout::talkback()
{
    EditorArtworkLayout layout;
    layout.panel = { 0.0f, 0.0f, 451.0f, 588.0f };
    layout.leftMeter = { 152.0f, 91.0f, 3.0f, 243.0f };
    layout.rightMeter = { 295.0f, 91.0f, 3.0f, 243.0f };
    // Each value box shares its knob's centre line: 104 + 47.5 and 138 + 13.5 both give x = 151.5.
    layout.knobs = { { 104.0f, 435.0f, 95.0f, 95.0f }, { 250.0f, 435.0f, 95.0f, 95.0f } };
    layout.valueBoxes = { { 138.0f, 524.0f, 27.0f, 14.0f }, { 284.0f, 524.0f, 27.0f, 14.0f } };
    layout.peakReadouts = { { 126.0f, 354.0f, 54.0f, 28.0f }, { 269.0f, 354.0f, 54.0f, 28.0f } };
    layout.toggle = { 214.0f, 549.0f, 23.0f, 14.0f };
    layout.toggleCaption = "AUTO-MUTE:";
    layout.onOffText = { 242.0f, 571.0f, 20.0f, 11.0f };
    return layout;
}

EditorArtworkLayout EditorArtworkLayout::sendReceive()
{
    return singleDirection ("BYPASS:", 236.0f);
}

EditorArtworkLayout EditorArtworkLayout::talkbackLink()
{
    return singleDirection ("AUTO-MUTE:", 244.0f);
}
