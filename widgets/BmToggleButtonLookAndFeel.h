#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a toggle entirely from its two embedded pictures, stretched to the button's bounds.
class BmToggleButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BmToggleButtonLookAndFeel();

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

    // The picture of a state, shared with every other user through the image cache.
    const juce::Image& imageFor (bool on) const { return on ? onImage : offImage; }

private:
    juce::Image onImage;
    juce::Image offImage;
};
