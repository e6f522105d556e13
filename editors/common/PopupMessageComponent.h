#pragma once

#include "CustomLinkButton.h"
#include "PopupKind.h"

#include <functional>

// The panel an editor lays over its controls while the plug-in cannot do its work: full-height
// artwork, a quoted message, and an invisible link over the artwork's Setup Instructions button.
// The owner sets the bounds, shows and hides it, and writes the message of a status panel.
class PopupMessageComponent : public juce::Component
{
public:
    static constexpr int wideWidth = 338;
    static constexpr int narrowWidth = 169;

    // pluginName goes into the another-instance text.
    PopupMessageComponent (int kind, bool wideLayout, const juce::String& pluginName);

    void paint (juce::Graphics& g) override;
    void resized() override;

    const int kind;
    const bool wideLayout;
    juce::Image connectionFailedNarrow;
    juce::Image connectionFailedWide;
    juce::Font textFont;
    CustomLinkButton linkButton;
    juce::String message;
    const juce::URL instanceHelpUrl;
    const juce::URL setupHelpUrl;

    // Opens a support page; tests put an observer in its place.
    std::function<void (const juce::URL&)> openInBrowser;

private:
    void openIfWellFormed (const juce::URL& url) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupMessageComponent)
};
