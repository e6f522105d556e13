// Draws every picture the plug-ins embed and writes them as PNG files.
// Usage: bm_artwork_generator <output folder> <folder with the Open Sans files>

#include "ArtworkCanvas.h"
#include "ArtworkFonts.h"
#include "EditorBackgroundArt.h"
#include "Grain.h"
#include "KnobArt.h"
#include "PopupArt.h"
#include "ToggleArt.h"

#include <EditorLayout.h>

#include <iostream>

namespace
{
// Noise strength in eight-bit channel steps, shared by backgrounds and popups.
constexpr float grainLevels = 1.5f;

// Paints in window units on a canvas artworkScale times larger, then adds grain to the finished
// pixels so that the noise has the stored picture's resolution.
juce::Image makeBackground (const EditorLayout::Window& layout, const ArtworkFonts& fonts)
{
    using namespace EditorLayout;
    auto image = paintArtwork (windowWidth * artworkScale, windowHeight * artworkScale, (float) windowWidth, (float) windowHeight,
                               [&] (juce::Graphics& g) { paintEditorBackground (g, layout, fonts); });
    addGrain (image, grainLevels);
    return image;
}

juce::Image makeGrainyPopup (bool wideLayout, const ArtworkFonts& fonts)
{
    auto image = makePopup (wideLayout, fonts);
    addGrain (image, grainLevels);
    return image;
}
} // namespace

// Returns 0 when every picture is written, 1 when a font or a picture fails, and 2 for a wrong
// argument count.
int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: bm_artwork_generator <output folder> <font folder>\n";
        return 2;
    }

    // Declared before the fonts and pictures, so it is destroyed after them and JUCE stays
    // initialised while they exist.
    juce::ScopedJuceInitialiser_GUI juce;
    // Relative arguments resolve against the working directory; getChildFile returns an absolute
    // path as it stands.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto output = cwd.getChildFile (argv[1]);
    ArtworkFonts fonts;

    if (! ArtworkFonts::load (cwd.getChildFile (argv[2]), fonts))
    {
        std::cerr << "cannot load the Open Sans faces from " << argv[2] << "\n";
        return 1;
    }

    // The array paints every picture up front, after the fonts have loaded and before anything is
    // written to disk.
    const std::pair<const char*, juce::Image> pictures[] = {
        { "talkbackBackground.png", makeBackground (EditorLayout::talkback, fonts) },
        { "sendReceiveBackground.png", makeBackground (EditorLayout::sendReceive, fonts) },
        { "talkbackLinkBackground.png", makeBackground (EditorLayout::talkbackLink, fonts) },
        { "knobShadow.png", makeKnobShadow() },
        { "knobFace.png", makeKnobFace() },
        { "toggleOn.png", makeToggle (true) },
        { "toggleOff.png", makeToggle (false) },
        { "connectionFailedWide.png", makeGrainyPopup (true, fonts) },
        { "connectionFailedNarrow.png", makeGrainyPopup (false, fonts) },
    };

    output.createDirectory();

    for (const auto& [name, image] : pictures)
    {
        // The first failure ends the run; pictures written before it stay in the folder.
        if (! writePng (image, output.getChildFile (name)))
        {
            std::cerr << "cannot write " << name << "\n";
            return 1;
        }
    }

    return 0;
}
