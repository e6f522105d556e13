#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Off-screen rendering of widgets: a stage of one known colour, the widget's size, hosts the
// widget; the whole stage is painted into an image, and the image is kept as a PNG under the build
// tree (snapshots/<area> under the test program's BM_SNAPSHOT_DIR, for the area whose suite
// draws it) so that a person can look.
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
// snapshots/<area> for the running test, whose source lies in tests/<area>/.
inline juce::File snapshotFolder()
{
    const juce::String source (testing::UnitTest::GetInstance()->current_test_info()->file());
    const auto area = source.fromLastOccurrenceOf ("/tests/", false, false).upToFirstOccurrenceOf ("/", false, false);
    return juce::File (BM_SNAPSHOT_DIR).getChildFile (area);
}

inline void writeSnapshot (const juce::Image& image, const juce::String& name)
{
    writeSnapshotInto (snapshotFolder(), image, name);
}
#endif

// Pixel of an image in the widget's coordinates when it was rendered at `scale`.
juce::Colour pixelAt (const juce::Image& image, float x, float y, float scale = 1.0f);
