#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cmath>
#include <limits>

// A trim in dB, ramped linearly over 10 ms. Its parameter (automation, a generic editor, a
// control surface) and the editor both set targets; the audio thread takes them over at the
// start of its next block, so the smoother itself is only ever touched by one thread at a time.
class TrimSmoother
{
public:
    static constexpr double rampSeconds = 0.01;

    // Preparation: ramp length from the host's rate, current value jumps to the target.
    void reset (double sampleRate) noexcept { smoothed.reset (sampleRate, rampSeconds); }

    // Preparation thread, while no block runs: the parameter's value, the ramp's new target.
    void setTargetValue (float db) noexcept
    {
        if (! std::isfinite (db))
            return;

        parameterDb = db;
        smoothed.setTargetValue (db);
    }

    // Audio thread, at the start of a block: the parameter's current value starts a ramp when
    // the host changed it since the last block. A value that is not finite is no trim.
    void followParameter (float db) noexcept
    {
        if (db != parameterDb && std::isfinite (db))
        {
            parameterDb = db;
            smoothed.setTargetValue (db);
        }
    }

    // Message thread: publishes a new target for the next block.
    void requestTarget (float db) noexcept { requested.store (db); }

    // Audio thread, at the start of a block: a published target starts its ramp.
    void takeRequestedTarget() noexcept
    {
        const auto db = requested.exchange (noRequest);
        if (! std::isnan (db))
            smoothed.setTargetValue (db);
    }

    // destinations[c][i] = sources[c][i] × gain(i), one gain per index for every channel.
    // The gain is worked out per sample only while the trim ramps.
    void apply (const float* const* sources, float* const* destinations, int numChannels, int numSamples) noexcept;

    // One channel, in place or not.
    void apply (const float* source, float* destination, int numSamples) noexcept
    {
        apply (&source, &destination, 1, numSamples);
    }

    float getTargetValue() const noexcept { return smoothed.getTargetValue(); }
    bool isSmoothing() const noexcept { return smoothed.isSmoothing(); }

private:
    static constexpr float noRequest = std::numeric_limits<float>::quiet_NaN();

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoothed { 0.0f };
    std::atomic<float> requested { noRequest };
    float parameterDb = 0.0f; // the parameter's value last taken, on the audio thread
};
