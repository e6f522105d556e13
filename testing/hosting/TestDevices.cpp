/*
 * Drives the bmdev program as a child process. Installing and uninstalling wait for it to end and
 * check its exit code, while recording and playing return at once with the running process. A
 * recording is read back only after its process has ended.
 */
#include "TestDevices.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
// ASSERT_* needs a function that returns void and leaves only this one: after a failure the caller
// carries on unless it checks for it.
void runBmdev (juce::StringArray arguments)
{
    arguments.insert (0, BMDEV_PATH);
    juce::ChildProcess bmdev;
    ASSERT_TRUE (bmdev.start (arguments));
    // Reads until the output closes, so the child can't block on a full pipe, and only then asks
    // for the exit code.
    const auto output = bmdev.readAllProcessOutput();
    ASSERT_EQ (bmdev.getExitCode(), 0u) << arguments.joinIntoString (" ") << ": " << output;
}
} // namespace

namespace TestDevices
{
void installAll (int fixedLatencyFrames)
{
    // Zero or less leaves the latency option out.
    if (fixedLatencyFrames > 0)
        runBmdev ({ "install", "--latency", juce::String (fixedLatencyFrames) });
    else
        runBmdev ({ "install" });
}

void uninstallAll()
{
    runBmdev ({ "uninstall" });
}

std::unique_ptr<juce::ChildProcess> startRecording (const juce::String& device, const juce::File& wav, double seconds)
{
    auto bmdev = std::make_unique<juce::ChildProcess>();
    const juce::StringArray arguments {
        BMDEV_PATH, "record", device, wav.getFullPathName(), "--seconds", juce::String (seconds)
    };
    // Flags of 0 ask for no output, so no unread pipe can hold up the child. A failed start is
    // reported as a test failure, and the object is returned all the same, never null.
    EXPECT_TRUE (bmdev->start (arguments, 0));
    return bmdev;
}

std::unique_ptr<juce::ChildProcess> startPlaying (const juce::String& device, const juce::File& wav)
{
    auto bmdev = std::make_unique<juce::ChildProcess>();
    EXPECT_TRUE (bmdev->start (juce::StringArray { BMDEV_PATH, "play", device, wav.getFullPathName() }, 0));
    return bmdev;
}

std::vector<float> readRecording (const juce::File& wav)
{
    juce::WavAudioFormat format;
    // The reader takes over the stream; true has the stream deleted even if no reader can be made
    // for it.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    // Two pointers select the vector's range constructor, which copies the samples before the
    // buffer goes away.
    return { audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples() };
}
} // namespace TestDevices
