/*
 * Loads a whole WAV file into memory, then plays it into a device until the file ends, a stop is
 * requested or the session fails. The session's callback advances an atomic frame position, which
 * the polling loop reads both for the display and to see the end.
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

int playCommand (const juce::StringArray& arguments)
{
    juce::String device;

    if (const auto code = expectArguments (arguments, 2, "bmdev play DEVICE FILE.wav"))
        return code;

    if (const auto code = findInstalledDevice (arguments[0], device))
        return code;

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]);
    // Declared before the session, whose callback refers to it, so that it is destroyed after the
    // session.
    juce::AudioBuffer<float> audio;
    auto error = WavFiles::load (file, audio);

    if (error.isNotEmpty())
        return failure (error);

    const auto total = audio.getNumSamples();
    std::atomic<int> played { 0 };

    // Past the end comes silence, so that the file's last audio does not sound again.
    DeviceSession session ([&] (const float* const*, int, float* const* outputs, int numOutputs, int numFrames) {
        const auto start = played.load();
        // With 1000 frames in total and 900 played, a block of 256 gets 100 frames of audio and
        // 156 of silence. At the end this is 0 and the whole block is silence.
        const auto frames = juce::jmin (numFrames, total - start);

        for (int channel = 0; channel < numOutputs; ++channel)
        {
            std::copy_n (audio.getReadPointer (channel, start), frames, outputs[channel]);
            juce::FloatVectorOperations::clear (outputs[channel] + frames, numFrames - frames);
        }

        // Only this callback writes the position, so a plain load and store are enough.
        played.store (start + frames);
    });

    error = session.open ({}, device);

    if (error.isNotEmpty())
        return failure (error);

    const auto seconds = [] (int frames) { return juce::String (frames / double (VirtualDeviceFormat::sampleRate), 1); };
    const auto prefix = "Playing " + file.getFileName() + " to \"" + device + "\": ";
    {
        StatusLine status;
        StopRequest::runUntilStopped ([&] {
            status.show (prefix + seconds (played.load()) + " / " + seconds (total) + " s");
            return ! session.hasFailed() && played.load() < total;
        });

        session.closeLeavingSilence();
    }

    return session.hasFailed() ? failure (session.getFailure()) : exitSuccess;
}
