#pragma once

#include <BinaryData.h>

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the editors put their controls over each background picture (window pixels).
struct EditorLayout
{
    using Rect = juce::Rectangle<float>;

    const char* name;
    const char* background;
    int backgroundSize;
    Rect panel, logo;
    Rect leftMeter, rightMeter;
    std::vector<Rect> knobs, valueBoxes, knobShadows, peakReadouts;
    Rect toggle, onOffText;
};

// One line per pair of controls.
// clang-format off
inline const EditorLayout talkbackLayout {
    "talkback", BinaryData::talkbackBackground_png, BinaryData::talkbackBackground_pngSize,
    { 0, 0, 451, 588 }, { 203, 26, 41, 13 },
    { 152, 91, 3, 243 }, { 295, 91, 3, 243 },
    { { 104, 435, 95, 95 }, { 250, 435, 95, 95 } }, { { 138, 524, 27, 14 }, { 284, 524, 27, 14 } },
    { { 111, 456, 85, 85 }, { 257, 456, 85, 85 } }, { { 126, 354, 54, 28 }, { 269, 354, 54, 28 } },
    { 214, 549, 23, 14 }, { 242, 571, 20, 11 }
};

// The single-direction editors differ only in their picture and where its caption puts ON / OFF.
inline EditorLayout singleDirectionLayout (const char* name, const char* background, int size, float onOffX)
{
    return { name, background, size,
             { 139, 0, 169, 588 }, { 205, 20, 41, 13 },
             { 198, 95, 3, 243 }, { 251, 95, 3, 243 },
             { { 178, 411, 95, 95 } }, { { 213, 499, 27, 14 } },
             { { 183, 434, 85, 85 } }, { { 198, 354, 54, 28 } },
             { 215, 549, 23, 14 }, { onOffX, 568, 20, 11 } };
}
// clang-format on

inline const EditorLayout sendReceiveLayout =
    singleDirectionLayout ("sendReceive", BinaryData::sendReceiveBackground_png, BinaryData::sendReceiveBackground_pngSize, 236);
inline const EditorLayout talkbackLinkLayout = singleDirectionLayout ("talkbackLink", BinaryData::talkbackLinkBackground_png,
                                                                      BinaryData::talkbackLinkBackground_pngSize, 244);
