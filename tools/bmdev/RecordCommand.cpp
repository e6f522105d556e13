/*
 * Records a device into a WAV file until a stop is requested, the wanted length is reached or the
 * session fails. The audio passes from the session's callback through a buffer to a background
 * thread that writes the file. Atomic counts of recorded and dropped frames tell the polling loop
 * when to end and supply the closing report.
 */
#include "CommandSupport.h"
#include "Commands.h"
#include "DeviceSession.h"
#include "StatusLine.h"
#include "StopRequest.h"
#include "WavFiles.h"

#include "VirtualDeviceFormat.h"

#include <atomic>
#include <iostream>

namespace
{
constexpr double sampleRate = VirtualDeviceFormat::sampleRate;

juce::String secondsText (juce::int64 frames)
{
    return juce::String (double (frames) / sampleRate, 1) + " s";
}
} // namespace

int recordCommand (const juce::StringArray& given)
{
    const juce::String recordUsage ("bmdev record DEVICE FILE.wav [--seconds N]");
    auto arguments = given;
    double seconds = 0.0; // none: until Ctrl-C
    juce::String device;

    if (const auto code = takeSecondsOption (arguments, seconds))
        return code;

    // Checked after the option has been taken out, so that exactly the device and the file remain.
    if (const auto code = expectArguments (arguments, 2, recordUsage))
        return code;

    if (const auto code = findInstalledDevice (arguments[0], device))
        return code;

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]);

    // Must come before the writer is created, since createWriter deletes an existing file of that
    // name.
    if (! file.hasFileExtension ("wav"))
        return usageError ("record writes WAV files: give a file name ending in .wav. Usage: " + recordUsage);

    juce::String error;
    auto writer = WavFiles::createWriter (file, error);

    if (writer == nullptr)
        return failure (error);

    // The device thread hands its blocks to a writer thread, which does the disk work.
    juce::TimeSliceThread writerThread ("bmdev record");
    writerThread.startThread();
    // Takes over the writer and buffers four seconds of audio. It is declared after the thread it
    // uses and so destroyed before it; its destructor writes out what is still buffered.
    juce::AudioFormatWriter::ThreadedWriter threadedWriter (writer.release(), writerThread, int (sampleRate) * 4);

    // -1 means no limit. At 48000 Hz, 2.5 seconds become 120000 frames.
    const auto framesWanted = seconds > 0.0 ? juce::int64 (std::llround (seconds * sampleRate)) : -1;
    std::atomic<juce::int64> recorded { 0 }, dropped { 0 };

    DeviceSession session ([&] (const float* const* inputs, int, float* const*, int, int numFrames) {
        const auto done = recorded.load();
        // The last block is cut to what is still wanted: with 119900 of 120000 frames done, a
        // block of 256 contributes 100.
        const auto frames = framesWanted < 0 ? numFrames : (int) juce::jmin<juce::int64> (numFrames, framesWanted - done);

        if (frames <= 0)
            return;

        // A full buffer makes the write fail at once instead of waiting for the disk. Dropped
        // frames do not count as recorded, so a timed recording goes on until the wanted number
        // has been accepted.
        if (threadedWriter.write (inputs, frames))
            recorded.store (done + frames);
        else
            dropped.fetch_add (frames);
    });

    error = session.open (device, {});

    if (error.isNotEmpty())
        return failure (error);

    {
        StatusLine status;
        const auto prefix = "Recording \"" + device + "\" to " + file.getFileName() + ": ";

        StopRequest::runUntilStopped ([&] {
            status.show (prefix + secondsText (recorded.load()));
            return ! session.hasFailed() && (framesWanted < 0 || recorded.load() < framesWanted);
        });

        session.close();
    }

    std::cout << "Recorded " << secondsText (recorded.load()) << " to " << file.getFullPathName() << std::endl;

    if (dropped.load() > 0)
        std::cerr << "bmdev: the disk was too slow; " << dropped.load() << " frames were lost." << std::endl;

    return session.hasFailed() ? failure (session.getFailure()) : exitSuccess;
}
