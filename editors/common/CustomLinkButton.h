#pragma once

#include "LinkLookAndFeel.h"

// An invisible button laid over a button drawn in the popup artwork.
class CustomLinkButton : public juce::TextButton
{
public:
    CustomLinkButton();
    ~CustomLinkButton() override;

private:
    LinkLookAndFeel linkLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLinkButton)
};
