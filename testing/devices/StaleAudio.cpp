/*
 * Two halves of a check for leftover sound: one plays a tone into a device for half a second and
 * stops, the other opens a device, listens for a given time and reports the loudest sample on its
 * first channel.
 */
#include "StaleAudio.h"

#include "DeviceTestSupport.h"

#include <cmath>
#include <thread>

namespace StaleAudio
{
void leaveTone (const juce::String& deviceName)
{
    double phase = 0.0;
    TestClient writer ([&phase] (const float* const*, int, float* const* outputs, int numOutputs, int frames) {
        for (int i = 0; i < frames && numOutputs > 0; ++i)
        {
            outputs[0][i] = 0.5f * (float) std::sin (phase);
            // A step of 1000 / 48000 of a turn makes a period of 48 samples; the phase outlives
            // each cycle, so the tone has no jumps.
            phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / 48000.0;
        }
    });

    auto device = openDevice (deviceName, deviceName, 256, 0b01);
    ASSERT_NE (device, nullptr);
    device->start (&writer);
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    device->stop();
}

float peakHeard (const juce::String& deviceName, std::chrono::milliseconds duration)
{
    std::atomic<float> peak { 0.0f };
    TestClient listener ([&peak] (const float* const* inputs, int numInputs, float* const*, int, int frames) {
        for (int i = 0; i < frames && numInputs > 0; ++i)
            if (std::abs (inputs[0][i]) > peak)
                peak = std::abs (inputs[0][i]);
    });

    auto device = openDevice (deviceName, deviceName, 256);
    // No real peak is negative, so -1 cannot be mistaken for silence.
    if (device == nullptr)
        return -1.0f;

    device->start (&listener);
    std::this_thread::sleep_for (duration);
    device->stop();
    return peak;
}
} // namespace StaleAudio
