// Brindlemoor Talkback in a real DAW, as VST3 and as LV2: Ardour 7 without a window, a mono track
// with Ardour's 1 kHz sine generator and the plug-in, the transport stopped and rolling, and the
// companion (bmdev record on "To BM Talkback") hearing what the plug-in sends. The VST3's
// parameters are read and set from Ardour's Lua as a session script would (an LV2's are
// properties, which Ardour's Lua leaves alone: its auto-mute stays on, so its tone is heard while
// the transport is stopped).

#include "ArdourRun.h"
#include "SignalAnalysis.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace
{
constexpr double toneHz = 1000.0;
constexpr double toneDb = -12.0; // the generator's level

struct Recording
{
    bool read = false;
    double sampleRate = 0.0;
    std::vector<float> left; // the talkback sends on the device's first channel
};

Recording readRecording (const std::filesystem::path& file)
{
    Recording recording;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (juce::File (file.string()).createInputStream().release(), true));

    if (reader == nullptr || reader->lengthInSamples <= 0)
        return recording;

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    recording.sampleRate = reader->sampleRate;
    recording.left.assign (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
    recording.read = true;
    return recording;
}

class TalkbackInArdour : public testing::TestWithParam<ArdourRun::Format>
{
protected:
    void SetUp() override
    {
        const auto luaSession = ArdourRun::findLuaSession();
        const auto scanner = ArdourRun::findScanner();

        if (! luaSession.has_value() || ! scanner.has_value())
            GTEST_SKIP() << "Ardour 7 is not installed (Debian package 'ardour'; scripts/install-packages.sh installs it)";

        run = &ArdourRun::once (GetParam(), *luaSession, *scanner);
        ASSERT_EQ (run->reports ("error").size(), 0u) << run->output;
        ASSERT_EQ (run->reports ("done").size(), 1u) << "the session did not run to its end:\n" << run->output;
    }

    // The last second and a half of a recording, well after the bridge primed.
    Recording steadyPart (const std::string& name) const
    {
        auto recording = readRecording (run->recording (name));
        const auto keep = (size_t) (1.5 * recording.sampleRate);

        if (recording.left.size() > keep)
            recording.left.erase (recording.left.begin(), recording.left.end() - (std::ptrdiff_t) keep);

        return recording;
    }

    const ArdourRun* run = nullptr;
};

TEST_P (TalkbackInArdour, IsInsertedOnTheTrackAndRollsWithTheTransport)
{
    const auto inserted = run->reports ("inserted");
    ASSERT_EQ (inserted.size(), 1u);
    EXPECT_EQ (inserted[0].at (0), "Brindlemoor Talkback");

    const auto rolling = run->reports ("rolling");
    ASSERT_EQ (rolling.size(), 1u);
    EXPECT_EQ (rolling[0].at (0), "true");
}

// Parameters that Ardour's Lua reaches: the VST3's.
class TalkbackParametersInArdour : public TalkbackInArdour
{};

TEST_P (TalkbackParametersInArdour, ShowsItsParametersToArdourAndTakesNewValues)
{
    // Printed once after insertion and once at the end: index, name, value as Ardour holds it.
    const auto parameters = run->reports ("parameter");
    ASSERT_GE (parameters.size(), 6u) << run->output;
    const auto perListing = parameters.size() / 2;

    struct Row
    {
        const char* name;
        double before, after; // after: auto-mute off and the input trim at -6 dB (normalised 0.8)
    };
    const Row rows[] { { "Auto Mute", 1.0, 0.0 }, { "Input Gain", 1.0, 0.8 }, { "Output Gain", 1.0, 1.0 } };

    for (size_t index = 0; index < std::size (rows); ++index)
    {
        SCOPED_TRACE (rows[index].name);
        const auto& before = parameters[index];
        const auto& after = parameters[perListing + index];
        EXPECT_EQ (before.at (1), rows[index].name);
        EXPECT_NEAR (std::stod (before.at (2)), rows[index].before, 1.0e-3);
        EXPECT_EQ (after.at (1), rows[index].name);
        EXPECT_NEAR (std::stod (after.at (2)), rows[index].after, 1.0e-3);
    }

    for (const auto& set : run->reports ("set"))
        EXPECT_EQ (set.at (1), "true") << "setting parameter " << set.at (0);
}

TEST_P (TalkbackInArdour, AutoMuteKeepsTheCompanionSilentWhileTheTransportRolls)
{
    const auto recording = steadyPart ("automuted");
    ASSERT_TRUE (recording.read) << run->output;
    EXPECT_LT (SignalAnalysis::peakDb (recording.left.data(), (int) recording.left.size()), -90.0);
}

TEST_P (TalkbackInArdour, ToneReachesTheCompanionAtItsLevelWhenNotMuted)
{
    const auto recording = steadyPart ("tone");
    ASSERT_TRUE (recording.read) << run->output;
    ASSERT_EQ (recording.sampleRate, 48000.0);
    const auto* samples = recording.left.data();
    const auto count = (int) recording.left.size();

    EXPECT_NEAR (SignalAnalysis::peakDb (samples, count), toneDb, 1.0);

    // Ardour's Dummy backend falls behind the wall clock on a loaded machine, and the device then
    // runs short now and then: judged in 10 ms blocks, most of them must carry the clean tone.
    constexpr int blockSize = 480;
    int blocks = 0, toneBlocks = 0;

    for (int start = 0; start + blockSize <= count; start += blockSize, ++blocks)
    {
        const auto level = SignalAnalysis::peakDb (samples + start, blockSize);
        const auto share = SignalAnalysis::toneShare (samples + start, blockSize, toneHz, recording.sampleRate);

        if (std::abs (level - toneDb) <= 1.0 && share > 0.95)
            ++toneBlocks;
    }

    EXPECT_GE (toneBlocks, blocks * 3 / 4) << "10 ms blocks with the 1 kHz tone at " << toneDb << " dBFS";
}

// Set while the transport rolls: the host's parameter reaches the audio, not only the window's.
TEST_P (TalkbackParametersInArdour, InputGainSetFromArdourWhileRollingReachesTheCompanion)
{
    const auto recording = steadyPart ("trimmed");
    ASSERT_TRUE (recording.read) << run->output;
    EXPECT_NEAR (SignalAnalysis::peakDb (recording.left.data(), (int) recording.left.size()), toneDb - 6.0, 1.0);
}

std::string formatName (const testing::TestParamInfo<ArdourRun::Format>& info)
{
    return info.param == ArdourRun::Format::vst3 ? "Vst3" : "Lv2";
}

INSTANTIATE_TEST_SUITE_P (Formats, TalkbackInArdour, testing::Values (ArdourRun::Format::vst3, ArdourRun::Format::lv2),
                          formatName);
INSTANTIATE_TEST_SUITE_P (Formats, TalkbackParametersInArdour, testing::Values (ArdourRun::Format::vst3), formatName);
} // namespace
