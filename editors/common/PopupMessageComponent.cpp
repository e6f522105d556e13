#include "PopupMessageComponent.h"

#include "SupportAddresses.h"

#include <BinaryData.h>
#include <EmbeddedFont.h>

namespace
{
const juce::Colour textColour { 0xB2FFFFFF };
constexpr float textHeight = 16.0f;
constexpr int maximumTextLines = 10;

juce::String anotherInstanceText (const juce::String& pluginName)
{
    return "Only one instance of the " + pluginName
           + " plugin can be used at a time. It appears that another instance is already in use.";
}

const char* const bufferSizeText =
    "Your DAW or interface is currently operating at buffer size incompatible with Brindlemoor's Drivers. "
    "Please refer to our setup manual to update necessary settings and reload the plug-in.";
} // namespace

PopupMessageComponent::PopupMessageComponent (int kindToShow, bool useWideLayout, const juce::String& pluginName)
    : kind (kindToShow)
    , wideLayout (useWideLayout)
    , connectionFailedNarrow (
          juce::ImageCache::getFromMemory (BinaryData::connectionFailedNarrow_png, BinaryData::connectionFailedNarrow_pngSize))
    , connectionFailedWide (
          juce::ImageCache::getFromMemory (BinaryData::connectionFailedWide_png, BinaryData::connectionFailedWide_pngSize))
    , textFont (makeEmbeddedFont (BinaryData::OpenSansRegular_ttf, BinaryData::OpenSansRegular_ttfSize))
    , instanceHelpUrl (SupportAddresses::anotherInstance)
    , setupHelpUrl (SupportAddresses::setup)
    , openInBrowser ([] (const juce::URL& url) { url.launchInDefaultBrowser(); })
{
    if (kind == PopupKind::anotherInstance)
    {
        linkButton.onClick = [this] { openIfWellFormed (instanceHelpUrl); };
        message = anotherInstanceText (pluginName);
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

    g.setColour (textColour);
    g.setFont (textFont);
    g.setFont (textHeight);

    const auto textWidth = wideLayout ? 328 : getWidth() - 20;
    g.drawFittedText (message.quoted ('"'), { 10, 200, textWidth, 175 }, juce::Justification::centred, maximumTextLines, 0.0f);
}

void PopupMessageComponent::resized()
{
    if (wideLayout)
        linkButton.setBounds (58, 529, 222, 32);
    else
        linkButton.setBounds (36, 529, 98, 32);
}

void PopupMessageComponent::openIfWellFormed (const juce::URL& url) const
{
    if (url.toString (true).isNotEmpty())
        openInBrowser (url);
}
