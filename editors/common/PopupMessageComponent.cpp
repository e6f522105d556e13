/*
 * Draws the panel that covers an editor when something blocks its work, and opens a support page
 * from the invisible link on it. The kind given at construction settles the link's target and any
 * built-in text, while the layout flag settles artwork and positions. Clicks pass through
 * openIfWellFormed to the replaceable openInBrowser.
 */
#include "PopupMessageComponent.h"

#include "SupportAddresses.h"

#include <OneInstanceText.h>

#include <BinaryData.h>
#include <EmbeddedFont.h>

namespace
{
constexpr float textHeight = 16.0f;
constexpr int maximumTextLines = 10;

const char* const bufferSizeText =
    "Your DAW or interface is currently operating at buffer size incompatible with Brindlemoor's Drivers. "
    "Please refer to our setup manual to update necessary settings and reload the plug-in.";
} // namespace

PopupMessageComponent::PopupMessageComponent (int kindToShow, bool useWideLayout, const juce::String& pluginName)
    : openInBrowser ([] (const juce::URL& url) { url.launchInDefaultBrowser(); })
    , kind (kindToShow)
    , wideLayout (useWideLayout)
    , layout (useWideLayout ? EditorLayout::widePopup : EditorLayout::narrowPopup)
    , connectionFailedNarrow (
          juce::ImageCache::getFromMemory (BinaryData::connectionFailedNarrow_png, BinaryData::connectionFailedNarrow_pngSize))
    , connectionFailedWide (
          juce::ImageCache::getFromMemory (BinaryData::connectionFailedWide_png, BinaryData::connectionFailedWide_pngSize))
    , textFont (makeEmbeddedFont (BinaryData::OpenSansRegular_ttf, BinaryData::OpenSansRegular_ttfSize))
    , instanceHelpUrl (SupportAddresses::anotherInstance)
    , setupHelpUrl (SupportAddresses::setup)
{

    // A status panel matches neither branch: its message stays empty until the owner writes one,
    // and its link gets no action here.
    if (kind == PopupKind::anotherInstance)
    {
        // The lambda reaches openInBrowser through this at click time, so an opener put in after
        // construction is the one used.
        linkButton.onClick = [this] { openIfWellFormed (instanceHelpUrl); };
        message = oneInstanceText (pluginName);
    }
    else if (kind == PopupKind::bufferSize)
    {
        linkButton.onClick = [this] { openIfWellFormed (setupHelpUrl); };
        message = bufferSizeText;
    }

    addAndMakeVisible (linkButton);
}

void PopupMessageComponent::paint (juce::Graphics& g)
{
    const auto& artwork = wideLayout ? connectionFailedWide : connectionFailedNarrow;
    if (artwork.isValid())
        g.drawImage (artwork, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    g.setColour (EditorLayout::textColour);
    g.setFont (textFont);
    g.setFont (textHeight);

    // The narrow panel's text keeps its margins at whatever width the panel is given.
    const auto& area = layout.messageArea;
    // withRight moves the right edge and leaves the left one: with a left margin of 10 and a panel
    // 170 wide, the text spans 10 to 160.
    g.drawFittedText (message.quoted ('"'), wideLayout ? area : area.withRight (getWidth() - area.getX()),
                      juce::Justification::centred, maximumTextLines, 0.0f);
}

void PopupMessageComponent::resized()
{
    linkButton.setBounds (layout.linkButton);
}

void PopupMessageComponent::setMessage (const juce::String& newMessage)
{
    message = newMessage;
    repaint();
}

void PopupMessageComponent::openIfWellFormed (const juce::URL& url) const
{
    // The test is for emptiness only, with query parameters counted in; any other address is
    // passed on as it is.
    if (url.toString (true).isNotEmpty())
        openInBrowser (url);
}
