#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Off-screen rendering of widgets: a stage of one known colour, the widget's size, hosts the
// widget; the whole stage is painted into an image, and the image is kept as a PNG under the build
// tree (snapshots/<area>, named by the test program's BM_SNAPSHOT_DIR) so that a person can look.
inline const juce::Colour stageColour { 0xFF202020 };

class Stage : public juce::Component
{
public:
    Stage (juce::Component& widget, int width, int height);
    ~Stage() override;

    void paint (juce::Graphics& g) override;
};

juce::Image renderStage (juce::Component& widget, int width, int height, float scale = 1.0f);

juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

void writeSnapshotInto (const juce::File& folder, const juce::Image& image, const juce::String& name);

#ifdef BM_SNAPSHOT_DIR
inline void writeSnapshot (const juce::Image& image, const juce::String& name)
{
    writeSnapshotInto (juce::File (BM_SNAPSHOT_DIR), image, name);
}
#endif

// Pixel of an image in the widget's coordinates when it was rendered at `scale`.
juce::Colour pixelAt (const juce::Image& image, float x, float y, float scale = 1.0f);
