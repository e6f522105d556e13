/*
 * Sends a burst at each multiple of the interval and turns the first loud enough returning sample
 * into a delay. write() stores the send position in outstandingSentAt and listen() clears it, so
 * write() goes first for a block in which its own click may return.
 */
#include "ClickRoundTrip.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Two milliseconds of a 1 kHz sine from phase 0: a sharp start that every resampler on the way
// keeps in place, short enough to be over long before the next one.
constexpr double burstHz = 1000.0;
constexpr double burstSeconds = 0.002;

float burstSample (int64_t intoBurst, double sampleRate) noexcept
{
    return ClickRoundTrip::amplitude * (float) std::sin (2.0 * pi * burstHz * (double) intoBurst / sampleRate);
}

int64_t firstCrossing (double sampleRate) noexcept
{
    // At 48 kHz sample 1 is about 0.065 and sample 2 about 0.129, so the result is 2.
    int64_t index = 0;
    while (std::abs (burstSample (index, sampleRate)) <= ClickRoundTrip::threshold)
        ++index;
    return index;
}
} // namespace

// The interval must round to at least one sample, because write() takes a remainder by it.
ClickRoundTrip::ClickRoundTrip (double rate, double secondsBetweenClicks)
    : sampleRate (rate)
    , interval ((int64_t) std::llround (rate * secondsBetweenClicks))
    , burstSamples ((int64_t) std::llround (rate * burstSeconds))
    , crossingOffset (firstCrossing (rate))
{}

void ClickRoundTrip::write (float* samples, int count, int64_t firstSample) noexcept
{
    for (int index = 0; index < count; ++index)
    {
        const auto sample = firstSample + index;
        const auto intoBurst = sample % interval;

        if (intoBurst == 0)
        {
            if (outstandingSentAt >= 0)
                ++missedClicks;

            outstandingSentAt = sample;
        }

        samples[index] = intoBurst < burstSamples ? burstSample (intoBurst, sampleRate) : 0.0f;
    }
}

bool ClickRoundTrip::listen (const float* samples, int count, int64_t firstSample, int64_t& roundTripSamples) noexcept
{
    if (outstandingSentAt < 0)
        return false;

    for (int index = 0; index < count; ++index)
    {
        const auto sample = firstSample + index;

        // Skipping samples before the earliest possible crossing keeps the result from going
        // negative.
        if (sample >= outstandingSentAt + crossingOffset && std::abs (samples[index]) > threshold)
        {
            // Sent at 48000, offset 2, heard at 48514: 512.
            roundTripSamples = sample - outstandingSentAt - crossingOffset;
            // Disarming keeps the rest of this burst from counting as another return.
            outstandingSentAt = -1;
            return true;
        }
    }

    return false;
}
