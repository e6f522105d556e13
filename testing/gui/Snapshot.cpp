/*
 * Paints components into images off screen, saves them as PNG files and reads pixels back in
 * unscaled coordinates.
 */
#include "Snapshot.h"

#include <cmath>

Stage::Stage (juce::Component& widget, int width, int height)
{
    setSize (width, height);
    addAndMakeVisible (widget);
    widget.setBounds (0, 0, width, height);
}

Stage::~Stage()
{
    // Detaches the widget without deleting it: the caller owns it and may stage it again.
    removeAllChildren();
}

void Stage::paint (juce::Graphics& g)
{
    g.fillAll (stageColour);
}

juce::Image renderStage (juce::Component& widget, int width, int height, float scale)
{
    Stage stage (widget, width, height);
    return renderComponent (stage, scale);
}

juce::Image renderComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

void writeSnapshotInto (const juce::File& folder, const juce::Image& image, const juce::String& name)
{
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // A FileOutputStream appends to an existing file, so an older snapshot has to go first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

juce::Colour pixelAt (const juce::Image& image, float x, float y, float scale)
{
    // At scale 2, x = 10.6 reads column 21. Floor keeps -0.5 outside the image at -1, where a bare
    // cast would give column 0.
    return image.getPixelAt ((int) std::floor (x * scale), (int) std::floor (y * scale));
}
