// Each plug-in loaded as a VST3 by JUCE's own host, fed with audio, its editor opened in a real
// window on the X server; the picture is read back from the server as a user would see it.

#include "ColourMatchers.h"
#include "DeviceNamespace.h"
#include "MessagePump.h"
#include "ScreenGrab.h"
#include "Snapshot.h"
#include "StretchedArtwork.h"
#include "Vst3Bundles.h"

#include <BinaryData.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace
{
// Both settings go to the plug-in's creation and to prepareToPlay, and blockSize also sets the
// length of the blocks that runAudio sends.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float signalGain = 0.5f; // about -6 dB: the meters show solid green at their bottom

// One row of the test table. The tone reaches a plug-in through the host's blocks (hostSignal),
// through a device that a companion plays into (playedDevice) or, for Talkback, both ways at once.
struct WindowCase
{
    const Vst3Bundle& bundle;
    const char* background;
    int backgroundSize;
    const char* playedDevice; // where the companion plays a tone, or nullptr
    int playedChannels;
    bool hostSignal; // the host's blocks carry a tone
    std::vector<juce::Rectangle<int>> litMeters;
    juce::Rectangle<int> panelStrip; // the controls' strip; the margins outside show only background
};

std::ostream& operator<< (std::ostream& os, const WindowCase& c)
{
    return os << c.bundle.name;
}

// In a window 451 wide this leaves columns 0 to 55 and 394 to 450 as margins, since 56 + 338 =
// 394; the narrow strip leaves 0 to 138 and 308 to 450.
const juce::Rectangle<int> wideStrip { 56, 0, 338, 588 };
const juce::Rectangle<int> narrowStrip { 139, 0, 169, 588 };
const std::vector<juce::Rectangle<int>> narrowMeters { { 198, 95, 3, 243 }, { 251, 95, 3, 243 } };

const Vst3Bundle& bundleNamed (const char* name)
{
    for (const auto& bundle : vst3Bundles)
        if (juce::String (bundle.name) == name)
            return bundle;
    throw std::logic_error (std::string ("no bundle ") + name);
}

const std::vector<WindowCase>& windowCases()
{
    static const std::vector<WindowCase> cases {
        { bundleNamed ("Brindlemoor Talkback"),
          BinaryData::talkbackBackground_png,
          BinaryData::talkbackBackground_pngSize,
          "From BM Talkback",
          1,
          true,
          { { 152, 91, 3, 243 }, { 295, 91, 3, 243 } },
          wideStrip },
        { bundleNamed ("Brindlemoor Send"), BinaryData::sendReceiveBackground_png, BinaryData::sendReceiveBackground_pngSize,
          nullptr, 0, true, narrowMeters, narrowStrip },
        { bundleNamed ("Brindlemoor Receive"), BinaryData::sendReceiveBackground_png, BinaryData::sendReceiveBackground_pngSize,
          "From BM", 2, false, narrowMeters, narrowStrip },
        { bundleNamed ("Brindlemoor Talkback Send"), BinaryData::talkbackLinkBackground_png,
          BinaryData::talkbackLinkBackground_pngSize, nullptr, 0, true, narrowMeters, narrowStrip },
        { bundleNamed ("Brindlemoor Talkback Receive"), BinaryData::talkbackLinkBackground_png,
          BinaryData::talkbackLinkBackground_pngSize, "From BM Talkback", 1, false, narrowMeters, narrowStrip },
    };
    return cases;
}

// GoogleTest refuses spaces in a parameter's name, so "Brindlemoor Send" becomes
// "BrindlemoorSend"; the PNG is named the same way.
juce::String fileNameOf (const char* name)
{
    return juce::String (name).removeCharacters (" ");
}

// A pixel count that does not fit, such as the empty vector of a failed grab, leaves the image
// black instead of reading past the end. The grabbed values have no alpha, so it is set to opaque
// here.
juce::Image toImage (const std::vector<std::uint32_t>& pixels, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    if ((int) pixels.size() == width * height)
        for (auto y = 0; y < height; ++y)
            for (auto x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour (0xFF000000 | pixels[(size_t) (y * width + x)]));
    return image;
}

// A companion process of the device tool, ended when it goes.
class Companion
{
public:
    bool start (const juce::StringArray& arguments)
    {
        juce::StringArray command { BMDEV_PATH };
        command.addArray (arguments);
        return process.start (command, 0);
    }

    // For commands that end by themselves, as install and uninstall do. The player is not waited
    // for: it runs until the destructor kills it, also when a failed ASSERT leaves the test early.
    int finish (int timeoutMs = 10000)
    {
        process.waitForProcessToFinish (timeoutMs);
        return (int) process.getExitCode();
    }

    ~Companion() { process.kill(); }

private:
    juce::ChildProcess process;
};

juce::File writeTone (int channels)
{
    // 48000 * 20 = 960000 samples a channel, far more than the second and a half that runAudio
    // needs.
    const auto file = juce::File::createTempFile (".wav");
    juce::AudioBuffer<float> tone (channels, (int) sampleRate * 20);
    for (auto c = 0; c < channels; ++c)
        for (auto i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (c, i,
                            signalGain * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) i / (float) sampleRate));

    // The writer takes over the stream and completes the WAV header in its destructor, at the
    // return, so the file is whole before the player opens it.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, (unsigned) channels, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    return file;
}

class PluginWindow : public testing::TestWithParam<WindowCase>
{
protected:
    static void SetUpTestSuite()
    {
        // Devices of this run only, never the user's.
        DeviceNamespace::usePrivate ("editor-windows");
        // Without names the tool installs all the devices it knows, once for the whole suite.
        Companion install;
        ASSERT_TRUE (install.start ({ "install" }));
        ASSERT_EQ (install.finish(), 0);
    }

    static void TearDownTestSuite()
    {
        Companion uninstall;
        if (uninstall.start ({ "uninstall" }))
            uninstall.finish();
    }

    // Null when the bundle holds no plug-in or creating it fails; the test asserts on that.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        // <bundle>.vst3/Contents/x86_64-linux/<bundle>.so -> <bundle>.vst3
        const auto bundle = juce::File (GetParam().bundle.library).getParentDirectory().getParentDirectory().getParentDirectory();
        juce::OwnedArray<juce::PluginDescription> descriptions;
        format.findAllTypesForFile (descriptions, bundle.getFullPathName());
        if (descriptions.isEmpty())
            return {};

        juce::String error;
        return format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    }

    // About a second and a half of host blocks in real time, the message loop running between them.
    static void runAudio (juce::AudioPluginInstance& instance, bool withTone)
    {
        // processBlock takes its input from the same buffer it writes its output to, so the larger
        // of the two channel counts is needed.
        juce::AudioBuffer<float> block (juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()),
                                        blockSize);
        juce::MidiBuffer midi;
        juce::int64 position = 0;

        for (auto i = 0; i < 140; ++i)
        {
            // Refilled each round because the plug-in may have overwritten it. 0.0576 radians a
            // sample at 48000 Hz is about 440 Hz, and `position` carries the phase on, so the sine
            // does not jump between blocks.
            for (auto c = 0; c < block.getNumChannels(); ++c)
                for (auto s = 0; s < blockSize; ++s)
                    block.setSample (c, s, withTone ? signalGain * std::sin (0.0576f * (float) (position + s)) : 0.0f);
            position += blockSize;

            instance.processBlock (block, midi);
            // A block lasts 512 / 48000 s, about 10.7 ms, so these 10 ms keep the calls near real
            // time and let the editor repaint.
            pumpMessagesFor (10);
        }
    }

    juce::VST3PluginFormat format;
};
} // namespace

TEST_P (PluginWindow, ShowsItsBackgroundAndLiveMeters)
{
    const auto& p = GetParam();
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    Companion player;
    juce::File tone;
    if (p.playedDevice != nullptr)
    {
        tone = writeTone (p.playedChannels);
        ASSERT_TRUE (player.start ({ "play", p.playedDevice, tone.getFullPathName() }));
    }

    instance->prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    juce::Component window;
    window.setSize (editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible (*editor);
    window.setTopLeftPosition (40, 40);
    // A temporary window bypasses the window manager on X11, so no title bar or placement rule
    // shifts it.
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);

    runAudio (*instance, p.hostSignal);

    const auto area = editor->getScreenBounds();
    // The strips, meters and background are laid out for exactly this size; with another, the
    // positions below would be off.
    ASSERT_EQ (area.getWidth(), 451);
    ASSERT_EQ (area.getHeight(), 588);
    const auto screenshot =
        toImage (grabScreen (area.getX(), area.getY(), area.getWidth(), area.getHeight()), area.getWidth(), area.getHeight());

    const auto folder = snapshotFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile (fileNameOf (p.bundle.name) + ".png");
    // juce::FileOutputStream appends to an existing file, so an older picture has to go first. The
    // new one is saved before the comparisons and is there to look at when they fail.
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (screenshot, stream);
    }

    // The margins beside the controls' strip show the embedded background, not a black hole.
    const auto background = stretchedArtwork (p.background, p.backgroundSize, 451, 588, juce::Image::RGB);
    // Every third pixel each way gives 196 rows of 151 columns. The wide strip covers 113 of those
    // columns, which leaves 38 * 196 = 7448 margin pixels; 7448 * 95 / 100 is 7075 in integers, so
    // at least 7076 must match.
    int marginPixels = 0, matching = 0;
    for (auto y = 0; y < 588; y += 3)
        for (auto x = 0; x < 451; x += 3)
            if (! p.panelStrip.contains (x, y))
            {
                ++marginPixels;
                matching += coloursNear (screenshot.getPixelAt (x, y), background.getPixelAt (x, y), 6) ? 1 : 0;
            }
    EXPECT_GT (matching, marginPixels * 95 / 100) << matching << " of " << marginPixels;

    // Each meter that carries the tone shows its solid green low in the bar.
    for (const auto& meter : p.litMeters)
    {
        // For the meter { 198, 95, 3, 243 } this is x = 199, its middle column, and y = 338 - 20 =
        // 318.
        const auto pixel = screenshot.getPixelAt (meter.getCentreX(), meter.getBottom() - 20);
        EXPECT_TRUE (coloursNear (pixel, juce::Colour (0xFF329731), 4))
            << meter.toString() << " shows " << pixel.toDisplayString (false);
    }

    // The editor leaves the window and the processor is told before it is deleted, so neither is
    // left with a pointer to it. The instance has to outlive its editor.
    window.removeFromDesktop();
    window.removeAllChildren();
    instance->editorBeingDeleted (editor.get());
    editor.reset();
    instance->releaseResources();
    tone.deleteFile();
}

struct PluginName
{
    std::string operator() (const testing::TestParamInfo<WindowCase>& testInfo) const
    {
        return fileNameOf (testInfo.param.bundle.name).toStdString();
    }
};

INSTANTIATE_TEST_SUITE_P (Plugins, PluginWindow, testing::ValuesIn (windowCases()), PluginName());
