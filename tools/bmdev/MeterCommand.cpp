/*
 * Shows the peak level of a device's first two channels on a status line. The session's callback
 * raises a shared atomic peak per channel, and the polling loop takes each peak and resets it, so
 * every update covers the time since the one before.
 */
#include "CommandSupport.h"
#include "Commands.h"
#include "DeviceSession.h"
#include "StatusLine.h"
#include "StopRequest.h"

#include "VirtualDeviceFormat.h"

#include <atomic>
#include <cmath>

namespace
{
constexpr int numChannels = VirtualDeviceFormat::numChannels;
// Silence has no finite level in decibels; a peak of 0 is shown as this value.
constexpr double floorDb = -100.0;

double toDb (float peak)
{
    return juce::Decibels::gainToDecibels ((double) peak, floorDb);
}

// "L  -12.3 dB [##########          ]" for one channel, on a scale from -60 dB to 0 dB.
juce::String channelText (const char* label, float peak)
{
    constexpr int barWidth = 20;
    const auto db = toDb (peak);
    // -60 dB gives 0 marks, -30 dB gives 10 and 0 dB gives 20. The limits matter at both ends: the
    // floor of -100 dB would come to -13 marks, and a peak above 0 dB would leave a negative
    // number of spaces.
    const auto filled = juce::jlimit (0, barWidth, int (std::lround ((db + 60.0) / 60.0 * barWidth)));
    return juce::String (label) + " " + juce::String (db, 1).paddedLeft (' ', 6) + " dB ["
           + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (" ", barWidth - filled) + "]";
}
} // namespace

int meterCommand (const juce::StringArray& arguments)
{
    juce::String device;

    if (const auto code = expectArguments (arguments, 1, "bmdev meter DEVICE"))
        return code;

    if (const auto code = findInstalledDevice (arguments[0], device))
        return code;

    // Highest absolute sample per channel since the display last took it.
    std::atomic<float> peaks[numChannels] {};

    DeviceSession session ([&peaks] (const float* const* inputs, int numInputs, float* const*, int, int numFrames) {
        for (int channel = 0; channel < juce::jmin (numInputs, numChannels); ++channel)
        {
            // The range is signed, so the peak is the larger magnitude of its ends: -0.8 to 0.5
            // gives 0.8.
            const auto range = juce::FloatVectorOperations::findMinAndMax (inputs[channel], numFrames);
            const auto peak = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
            auto shown = peaks[channel].load();

            // A failed exchange reloads `shown`, so the test repeats against the current value. If
            // the display has just reset the peak to 0, this block's peak is still stored.
            while (peak > shown && ! peaks[channel].compare_exchange_weak (shown, peak))
            {}
        }
    });

    const auto error = session.open (device, {});

    if (error.isNotEmpty())
        return failure (error);

    {
        StatusLine status;
        StopRequest::runUntilStopped ([&] {
            status.show ("\"" + device + "\"  " + channelText ("L", peaks[0].exchange (0.0f)) + "  "
                         + channelText ("R", peaks[1].exchange (0.0f)));
            return ! session.hasFailed();
        });
        session.close();
    }

    return session.hasFailed() ? failure (session.getFailure()) : exitSuccess;
}
