#pragma once

#include <TrimRange.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

// The editors' windows as data, in window pixels: where each control, text and picture sits.
// The editors place their children by it, the artwork tool draws the backgrounds and popup
// pictures around the same places, and the tests read the pictures where it says.
namespace EditorLayout
{
using Box = juce::Rectangle<int>;

inline constexpr int windowWidth = 451;
inline constexpr int windowHeight = 588;

// Pictures are stored at twice the window's pixel density and drawn stretched.
inline constexpr int artworkScale = 2;

// Text on the dark artwork, the editors' and the pictures' alike.
inline const juce::Colour textColour { 0xB2FFFFFF };
inline constexpr float labelHeight = 16.0f;   // titles and the LOCAL / REMOTE labels
inline constexpr float captionHeight = 11.0f; // the toggle's caption and its ON / OFF

// The trim knobs' travel, in the framework's angles (clockwise from twelve o'clock): a 269.8°
// arc through the top, over the trim range that the printed scale labels.
namespace KnobTravel
{
inline constexpr float startAngle = 3.92071f;
inline constexpr float endAngle = 8.62891f;
inline constexpr double minimumDb = TrimRange::minimumDb;
inline constexpr double maximumDb = TrimRange::maximumDb;
} // namespace KnobTravel

// The meters' scale: a 3 x 243 meter shows 0 dB on its row 1 and -50 dB on its row 242, so a
// level v dB sits at meter row 1 + (v / -50) * 241.
namespace MeterScale
{
inline constexpr double bottomDb = -50.0;
inline constexpr double topDb = 0.0;
inline constexpr float firstRow = 1.0f;
inline constexpr float trackLength = 241.0f;

inline float rowOf (const juce::Rectangle<float>& meter, float db)
{
    return meter.getY() + firstRow + (db / (float) bottomDb) * trackLength;
}
} // namespace MeterScale

// A trim knob, the number under it and the shadow picture drawn beneath the knob.
struct TrimPlace
{
    Box knob, valueBox, shadow;
};

// Which meter value a peak readout holds.
enum class ReadoutWatches
{
    leftMeter,
    rightMeter,
    louderMeter
};

struct ReadoutPlace
{
    Box bounds;
    ReadoutWatches watches;
};

// A fixed text that the editor draws fitted into its box, on one line.
struct Label
{
    const char* text;
    Box area;
    juce::Justification justification;
};

// The picture and the invisible link button of a popup panel, and where its message goes.
struct Popup
{
    int width;
    Box linkButton;
    Box messageArea; // at the panel's own width
};

inline const Popup widePopup { 338, { 58, 529, 222, 32 }, { 10, 200, 328, 175 } };
inline const Popup narrowPopup { 169, { 36, 529, 98, 32 }, { 10, 200, 149, 175 } };

// One editor window over its background picture.
struct Window
{
    Box panel;       // the lit panel of the background; the rest is dark surround
    Box popupPanel;  // where the popup panels lie
    bool widePopups; // which popup picture and layout they use
    Box logo;
    Box leftMeter, rightMeter;
    std::vector<TrimPlace> trims;
    std::vector<ReadoutPlace> readouts;
    Box toggle;
    const char* toggleCaption; // printed in the background, ending just before ON / OFF
    Box onOffText;             // where the editor writes ON / OFF
    std::vector<Label> labels; // texts the editor writes over the background
    Box title;                 // where the editor writes its plug-in's title; empty for none
};

// The duplex talkback: the whole window is the panel, two meters and two knobs.
inline const Window talkback {
    { 0, 0, windowWidth, windowHeight },      // panel
    { 56, 0, widePopup.width, windowHeight }, // popup panels
    true,
    { 203, 26, 41, 13 },                                                      // logo
    { 152, 91, 3, 243 },                                                      // LOCAL meter
    { 295, 91, 3, 243 },                                                      // REMOTE meter
    { { { 104, 435, 95, 95 }, { 138, 524, 27, 14 }, { 111, 456, 85, 85 } },   // input trim
      { { 250, 435, 95, 95 }, { 284, 524, 27, 14 }, { 257, 456, 85, 85 } } }, // output trim
    { { { 126, 354, 54, 28 }, ReadoutWatches::leftMeter }, { { 269, 354, 54, 28 }, ReadoutWatches::rightMeter } },
    { 214, 549, 23, 14 }, // toggle
    "AUTO-MUTE:",
    { 242, 571, 20, 11 }, // ON / OFF
    { { "LOCAL", { 136, 50, 100, 18 }, juce::Justification::centredLeft },
      { "REMOTE", { 217, 50, 100, 18 }, juce::Justification::centredRight } },
    {}, // no title
};

// The single-direction windows: a narrow strip in the middle of the window. Their backgrounds
// differ only in the toggle's caption, which ends where ON / OFF begins.
inline Window singleDirection (const char* toggleCaption, int onOffX)
{
    return {
        { 139, 0, narrowPopup.width, windowHeight }, // panel
        { 139, 0, narrowPopup.width, windowHeight }, // popup panels
        false,
        { 205, 20, 41, 13 }, // logo
        { 198, 95, 3, 243 }, // left meter
        { 251, 95, 3, 243 }, // right meter
        { { { 178, 411, 95, 95 }, { 213, 499, 27, 14 }, { 183, 434, 85, 85 } } },
        { { { 198, 354, 54, 28 }, ReadoutWatches::louderMeter } },
        { 215, 549, 23, 14 }, // toggle
        toggleCaption,
        { onOffX, 568, 20, 11 }, // ON / OFF
        {},                      // no fixed labels
        { 161, 50, 129, 18 },    // title
    };
}

inline const Window sendReceive = singleDirection ("BYPASS:", 236);
inline const Window talkbackLink = singleDirection ("AUTO-MUTE:", 244);
} // namespace EditorLayout
