/*
 * Paints a toggle as one picture picked by its state, ignoring hover, press and the button's text.
 */
#include "BmToggleButtonLookAndFeel.h"

#include <BinaryData.h>

BmToggleButtonLookAndFeel::BmToggleButtonLookAndFeel()
    : onImage (juce::ImageCache::getFromMemory (BinaryData::toggleOn_png, BinaryData::toggleOn_pngSize))
    , offImage (juce::ImageCache::getFromMemory (BinaryData::toggleOff_png, BinaryData::toggleOff_pngSize))
{}

void BmToggleButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto& image = imageFor (button.getToggleState());

    // Without a usable picture nothing is drawn, and the divisions below never see a zero size.
    if (! image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return;

    // Each axis scales by itself: a 40 by 20 picture on an 80 by 20 button is stretched by 2 and
    // 1.
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) button.getWidth() / (float) image.getWidth(),
                                                                 (float) button.getHeight() / (float) image.getHeight()));
}
