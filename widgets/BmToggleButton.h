#pragma once

#include "BmToggleButtonLookAndFeel.h"

// The on/off toggle of every editor (auto-mute or bypass), drawn from two pictures.
class BmToggleButton : public juce::ToggleButton
{
public:
    BmToggleButton();
    ~BmToggleButton() override;

private:
    BmToggleButtonLookAndFeel toggleLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BmToggleButton)
};
