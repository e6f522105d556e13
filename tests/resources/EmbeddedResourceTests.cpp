/*
 * Checks the pictures, fonts and logo compiled into BinaryData by decoding them through JUCE and
 * comparing the result with fixed expectations. Pictures and fonts are table-driven: each row
 * pairs an embedded block and its byte count with the expected result, and one parameterised test
 * body runs per row. The logo is tested twice, once as drawn geometry and once as raw XML, because
 * a path carries no fill, filter or view box. The tests share no state and can run in any order.
 */
#include "CaseNames.h"
#include <BinaryData.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
struct PictureCase
{
    const char* name;
    // Points into the embedded data and owns nothing, so copying a row copies no image bytes. The
    // data isn't treated as text, so size must travel with it.
    const char* data;
    int size;
    int width, height;
};

class EmbeddedPicture : public testing::TestWithParam<PictureCase>
{};

struct FontCase
{
    const char* name;
    const char* data;
    int size;
    // Compared letter for letter with the style the font file reports, which is why the SemiBold
    // row expects "Semibold".
    const char* style;
};

class EmbeddedFont : public testing::TestWithParam<FontCase>
{};

} // namespace

TEST_P (EmbeddedPicture, IsAnEightBitRgbaPngOfItsSize)
{
    const auto& picture = GetParam();
    // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together. Asserting
    // more than that first keeps the fixed offsets below inside the data.
    ASSERT_GT (picture.size, 33);

    const auto* bytes = reinterpret_cast<const unsigned char*> (picture.data);
    // Byte 0 of the signature is not a letter, so the text starts at offset 1.
    EXPECT_EQ (juce::String (picture.data + 1, 3), "PNG");
    // IHDR fields follow 8 signature, 4 length and 4 type bytes: width at 16, height at 20, bit
    // depth at 24, colour type at 25.
    EXPECT_EQ (bytes[24], 8) << "bit depth";
    EXPECT_EQ (bytes[25], 6) << "colour type RGBA";

    const auto image = juce::ImageCache::getFromMemory (picture.data, picture.size);
    // Decoding has to succeed before the dimensions mean anything.
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), picture.width);
    EXPECT_EQ (image.getHeight(), picture.height);
}

INSTANTIATE_TEST_SUITE_P (
    Pictures, EmbeddedPicture,
    testing::Values (PictureCase { "talkbackBackground", BinaryData::talkbackBackground_png,
                                   BinaryData::talkbackBackground_pngSize, 902, 1176 },
                     PictureCase { "sendReceiveBackground", BinaryData::sendReceiveBackground_png,
                                   BinaryData::sendReceiveBackground_pngSize, 902, 1176 },
                     PictureCase { "talkbackLinkBackground", BinaryData::talkbackLinkBackground_png,
                                   BinaryData::talkbackLinkBackground_pngSize, 902, 1176 },
                     PictureCase { "knobShadow", BinaryData::knobShadow_png, BinaryData::knobShadow_pngSize, 170, 170 },
                     PictureCase { "knobFace", BinaryData::knobFace_png, BinaryData::knobFace_pngSize, 144, 144 },
                     PictureCase { "toggleOn", BinaryData::toggleOn_png, BinaryData::toggleOn_pngSize, 46, 28 },
                     PictureCase { "toggleOff", BinaryData::toggleOff_png, BinaryData::toggleOff_pngSize, 46, 28 },
                     PictureCase { "connectionFailedWide", BinaryData::connectionFailedWide_png,
                                   BinaryData::connectionFailedWide_pngSize, 676, 1176 },
                     PictureCase { "connectionFailedNarrow", BinaryData::connectionFailedNarrow_png,
                                   BinaryData::connectionFailedNarrow_pngSize, 338, 1174 }),
    CaseName());

TEST_P (EmbeddedFont, IsOpenSansOfItsWeight)
{
    const auto& font = GetParam();
    auto typeface = juce::Typeface::createSystemTypefaceFor (font.data, (size_t) font.size);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Open Sans");
    EXPECT_EQ (typeface->getStyle(), font.style);

    const juce::Font fromTypeface (typeface);
    EXPECT_EQ (fromTypeface.getHeight(), 14.0f);
    // Ten characters wider than 40 units means over 4 units each on average at height 14, so the
    // text is measured with real glyph widths.
    EXPECT_GT (fromTypeface.getStringWidthFloat ("AUTO-MUTE:"), 40.0f);
}

INSTANTIATE_TEST_SUITE_P (
    Fonts, EmbeddedFont,
    testing::Values (FontCase { "Regular", BinaryData::OpenSansRegular_ttf, BinaryData::OpenSansRegular_ttfSize, "Regular" },
                     FontCase { "Light", BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize, "Light" },
                     FontCase { "SemiBold", BinaryData::OpenSansSemiBold_ttf, BinaryData::OpenSansSemiBold_ttfSize, "Semibold" }),
    CaseName());

TEST (EmbeddedLogo, ParsesAsOneClosedPulseLineOfFortyOneByThirteenUnits)
{
    const auto drawable = juce::Drawable::createFromImageData (BinaryData::logo_svg, BinaryData::logo_svgSize);
    ASSERT_NE (drawable, nullptr);

    const auto outline = drawable->getOutlineAsPath();
    const auto bounds = outline.getBounds();
    // The outline starts 10 units in and spans 41 by 13, which leaves 10 units on every side of
    // the 61 by 33 view box: 10 + 41 + 10 = 61 and 10 + 13 + 10 = 33.
    EXPECT_NEAR (bounds.getX(), 10.0f, 0.01f);
    EXPECT_NEAR (bounds.getY(), 10.0f, 0.01f);
    EXPECT_NEAR (bounds.getWidth(), 41.0f, 0.01f);
    EXPECT_NEAR (bounds.getHeight(), 13.0f, 0.01f);

    int subPaths = 0, closes = 0;

    // The iterator starts before the first element, so next() must run before elementType is read.
    // One start and one close together mean a single closed outline.
    for (juce::Path::Iterator it (outline); it.next();)
    {
        subPaths += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
        closes += it.elementType == juce::Path::Iterator::closePath ? 1 : 0;
    }

    EXPECT_EQ (subPaths, 1);
    EXPECT_EQ (closes, 1);
}

TEST (EmbeddedLogo, DeclaresItsViewBoxFillAndGlow)
{
    const auto svg = juce::parseXML (juce::String::fromUTF8 (BinaryData::logo_svg, BinaryData::logo_svgSize));
    ASSERT_NE (svg, nullptr);
    EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 61 33");

    const auto* shadow = svg->getChildByName ("defs")->getChildByName ("filter")->getChildByName ("feDropShadow");
    ASSERT_NE (shadow, nullptr);
    EXPECT_EQ (shadow->getDoubleAttribute ("stdDeviation"), 5.0);
    // Upper-casing makes the comparison ignore how the hex digits are written.
    EXPECT_EQ (shadow->getStringAttribute ("flood-color").toUpperCase(), "#E04726");
    EXPECT_EQ (shadow->getDoubleAttribute ("flood-opacity"), 0.2);

    const auto* group = svg->getChildByName ("g");
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->getStringAttribute ("filter"), "url(#glow)");
    EXPECT_EQ (group->getChildByName ("path")->getStringAttribute ("fill").toUpperCase(), "#E04726");
}
