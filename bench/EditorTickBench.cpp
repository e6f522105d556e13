// One refresh tick of the duplex talkback's editor against painting its background picture
// alone. A tick is what the window pays every tenth of a second: the timer's update of the
// meters, peak readouts, logo and panels, then painting the areas that update marked for
// repaint, clipped to them, as the window's own repaint does. The levels alternate every tick,
// so both meters repaint every time (the busiest steady state).

#include "DeviceNamespace.h"
#include "talkback/PluginEditor.h"

#include <BinaryData.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Stands in for the window: the editor's repaint requests, its children's included, arrive
// here in the editor's coordinates.
class RepaintCollector : public juce::CachedComponentImage
{
public:
    explicit RepaintCollector (juce::Rectangle<int> wholeEditorToUse) : wholeEditor (wholeEditorToUse) {}

    void paint (juce::Graphics&) override {}
    void releaseResources() override {}

    bool invalidateAll() override
    {
        dirty = wholeEditor;
        return true;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        dirty.add (area.getIntersection (wholeEditor));
        return true;
    }

    juce::RectangleList<int> takeDirtyArea()
    {
        auto taken = dirty;
        dirty.clear();
        return taken;
    }

private:
    juce::Rectangle<int> wholeEditor;
    juce::RectangleList<int> dirty;
};

// Keeps the processor (and the flusher its closing starts) off the user's devices.
struct BenchDeviceNamespace
{
    BenchDeviceNamespace() { DeviceNamespace::usePrivate ("bench"); }
};

class EditorRig
{
public:
    EditorRig()
    {
        editor->stopTimer();       // the benchmark drives the ticks
        editor->setVisible (true); // as in its window: an invisible editor drops repaints
        collector = new RepaintCollector (editor->getLocalBounds());
        editor->setCachedComponentImage (collector); // the editor owns it

        processor->deviceLink.deviceConnected = true;
        tick(); // the first tick shows the panels and fills the meters
    }

    void tick()
    {
        const auto loud = (++ticks & 1) != 0;
        processor->directions.levels.db[TalkbackDirections::toDeviceLevel] = loud ? -6.0 : -18.0;
        processor->directions.levels.db[TalkbackDirections::fromDeviceLevel] = loud ? -12.0 : -24.0;
        editor->timerCallback();

        const auto dirty = collector->takeDirtyArea();
        if (dirty.isEmpty())
            return;

        juce::Graphics g (canvas);
        g.reduceClipRegion (dirty);
        editor->paintEntireComponent (g, false);
    }

    // The editor's first step of painting: its background picture over the whole window.
    void paintBackground()
    {
        juce::Graphics g (canvas);
        g.drawImage (background, 0, 0, canvas.getWidth(), canvas.getHeight(), 0, 0, background.getWidth(),
                     background.getHeight());
    }

    const juce::Image& painted() const { return canvas; }

private:
    BenchDeviceNamespace deviceNamespace; // first: before the processor exists
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<BrindlemoorTalkbackAudioProcessor> processor { dynamic_cast<BrindlemoorTalkbackAudioProcessor*> (
        createPluginFilter()) };
    std::unique_ptr<BrindlemoorTalkbackAudioProcessorEditor> editor { dynamic_cast<BrindlemoorTalkbackAudioProcessorEditor*> (
        processor->createEditor()) };
    RepaintCollector* collector = nullptr;
    juce::Image canvas { juce::Image::ARGB, EditorLayout::windowWidth, EditorLayout::windowHeight, true };
    const juce::Image background { juce::ImageCache::getFromMemory (BinaryData::talkbackBackground_png,
                                                                    BinaryData::talkbackBackground_pngSize) };
    int ticks = 0;
};

EditorRig& rig()
{
    static EditorRig instance;
    return instance;
}

void editorTick (benchmark::State& state)
{
    auto& editorRig = rig();
    for (auto _ : state)
    {
        editorRig.tick();
        benchmark::DoNotOptimize (editorRig.painted().getPixelAt (0, 0));
    }
}

void backgroundPaint (benchmark::State& state)
{
    auto& editorRig = rig();
    for (auto _ : state)
    {
        editorRig.paintBackground();
        benchmark::DoNotOptimize (editorRig.painted().getPixelAt (0, 0));
    }
}
} // namespace

BENCHMARK (editorTick);
BENCHMARK (backgroundPaint);

BENCHMARK_MAIN();
