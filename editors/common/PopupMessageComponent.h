#pragma once

#include "CustomLinkButton.h"
#include "PopupKind.h"

#include <EditorLayout.h>

#include <functional>

// The panel an editor lays over its controls while the plug-in cannot do its work: full-height
// artwork, a quoted message, and an invisible link over the artwork's Setup Instructions button.
// The owner sets the bounds, shows and hides it, and writes the message of a status panel.
class PopupMessageComponent : public juce::Component
{
public:
    // pluginName goes into the another-instance text.
    PopupMessageComponent (int kind, bool wideLayout, const juce::String& pluginName);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The text shown in quotes; a status panel's owner writes it, the other kinds carry their own.
    void setMessage (const juce::String& newMessage);
    const juce::String& getMessage() const { return message; }

    // Opens a support page; tests put an observer in its place.
    std::function<void (const juce::URL&)> openInBrowser;

private:
    void openIfWellFormed (const juce::URL& url) const;

    const int kind;
    const bool wideLayout;
    const EditorLayout::Popup& layout;
    juce::Image connectionFailedNarrow;
    juce::Image connectionFailedWide;
    juce::Font textFont;
    CustomLinkButton linkButton;
    juce::String message;
    const juce::URL instanceHelpUrl;
    const juce::URL setupHelpUrl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupMessageComponent)
};
