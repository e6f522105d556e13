/*
 * Reads WAV files into memory in the devices' format and creates writers for new ones. Both
 * functions report trouble as text and do not throw: load returns it, createWriter fills its error
 * argument and returns null.
 */
#include "WavFiles.h"

#include "VirtualDeviceFormat.h"

namespace WavFiles
{
namespace
{
constexpr int numChannels = VirtualDeviceFormat::numChannels;
constexpr double deviceRate = VirtualDeviceFormat::sampleRate;

void resampleToDeviceRate (juce::AudioBuffer<float>& audio, double fileRate)
{
    const auto ratio = fileRate / deviceRate;
    // Rounded up so that the tail is kept. From 44100 Hz to 48000 Hz the ratio is 0.91875, and
    // 44100 frames become 48000.
    const auto frames = int (std::ceil (audio.getNumSamples() / ratio));
    juce::AudioBuffer<float> resampled (numChannels, frames);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // The interpolator carries state from sample to sample, so each channel starts with a
        // fresh one.
        juce::LagrangeInterpolator interpolator;
        interpolator.process (ratio, audio.getReadPointer (channel), resampled.getWritePointer (channel), frames,
                              audio.getNumSamples(), 0);
    }

    audio = std::move (resampled);
}
} // namespace

juce::String load (const juce::File& file, juce::AudioBuffer<float>& audio)
{
    if (! file.existsAsFile())
        return "cannot read " + file.getFullPathName() + ": there is no such file.";

    auto stream = file.createInputStream();

    if (stream == nullptr)
        return "cannot read " + file.getFullPathName() + ".";

    juce::WavAudioFormat wav;
    // The reader takes over the stream; `true` has it deleted even when no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    // The length must fit an int, because the audio buffer counts its samples in one.
    if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max())
        return file.getFullPathName() + " is not a WAV file that bmdev can read.";

    const auto frames = int (reader->lengthInSamples);
    audio.setSize (numChannels, frames);
    reader->read (&audio, 0, frames, 0, true, true); // a mono file fills both channels

    // Rates within half a hertz count as equal and skip the resampling.
    if (std::abs (reader->sampleRate - deviceRate) > 0.5)
        resampleToDeviceRate (audio, reader->sampleRate);

    return {};
}

std::unique_ptr<juce::AudioFormatWriter> createWriter (const juce::File& file, juce::String& error)
{
    // A FileOutputStream appends to an existing file, so the old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (stream->failedToOpen())
    {
        error = "cannot write " + file.getFullPathName() + ": " + stream->getStatus().getErrorMessage();
        return {};
    }

    juce::WavAudioFormat wav;
    // The writer owns the stream only if it was created, so the stream stays in its unique_ptr
    // until that is known; on failure the pointer frees it.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), deviceRate, numChannels, 32, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot write " + file.getFullPathName() + ".";
        return {};
    }

    stream.release(); // the writer owns it now
    return writer;
}
} // namespace WavFiles
